#include "sxklib/RemoteFileListerC.h"

#include <memory>
#include <string>

#include "common/netlib/HTTPDirC.h"
#include "common/netlib/NetDirC.h"
#include "common/netlib/URLC.h"
#include "common/string/api/Sys8C.h"
#include "sxklib/SxkNetErrors.h"

namespace {

// One plain component: not empty, no separator, no NUL, not "." or "..".
bool plainName(const FileNameC* name) {
    if (name == nullptr || name->isAbsolute() || name->numComponents() != 1) return false;
    const StringC text = name->getPath();
    if (text.isEmpty() || text.find(static_cast<UCS4T>(0)) >= 0) return false;
    if (text.find(static_cast<UCS4T>('/')) >= 0 || text.find(static_cast<UCS4T>('\\')) >= 0) {
        return false;
    }
    return text != StringC(".", StringC::CC_ASCII) && text != StringC("..", StringC::CC_ASCII);
}

}  // namespace

RemoteFileListerC::RemoteFileListerC(NetDirC* net, const FileNameC& root, FileListFlagsT flags)
    : net_p(net),
      root_p(new FileNameC(root)),
      recursive((flags & c_listRecursive) != 0),
      relative((flags & c_listRelative) != 0),
      start_p(nullptr) {
    stack.push(RemoteDirStackEntC{new FileNameC(StringC("./", StringC::CC_ASCII))});
}

RemoteFileListerC::~RemoteFileListerC() {
    delete start_p;
    delete root_p;
}

ErrorT RemoteFileListerC::getNext(FileListSinkI*) { return c_errSxkUnsupported; }
ErrorT RemoteFileListerC::getNext(FileNameC*&, BooleanT&) { return c_errSxkUnsupported; }
ErrorT RemoteFileListerC::getNext(FileNameC*&, FileInfoC*&) { return c_errSxkUnsupported; }
ErrorT RemoteFileListerC::ascend() { return c_errSxkUnsupported; }

ErrorT RemoteFileListerC::cancel() {
    stack.destroyAll();
    return 0;
}

ErrorT RemoteFileListerC::listAll(FileListSinkI* sink) {
    RemoteFileListSinkC wrapper(sink, this);
    const std::string before = net_p->GetDirectory() != nullptr ? net_p->GetDirectory() : "";
    ErrorT result = 0;
    while (result == 0 && stack.size() > 0) {
        delete start_p;
        start_p = stack.pop().dirname_p;
        // A web server's folder names are URL paths: the listed names go
        // back escaped, as the root already is.
        StringC below = start_p->getPath();
        if (dynamic_cast<HTTPDirC*>(net_p) != nullptr) {
            std::unique_ptr<char[]> escaped(URLC::URLEscapePath(Sys8C(below).value()));
            below = StringC(escaped.get(), StringC::CC_SYS8);
        }
        const FileNameC folder(root_p, below);
        std::string path = Sys8C(folder.getCanonicalPath()).value();
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        // The canonical form keeps a trailing '/' after a short folder name.
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        result = net_p->ListDir(path.c_str(), &wrapper);
    }
    net_p->ChangeDir(before.empty() ? "/" : before.c_str());
    return result;
}

FileListSinkI::ActionT RemoteFileListerC::report(FileListSinkI* sink, FileNameC* name,
                                                 BooleanT isDir) {
    if (!plainName(name)) {
        delete name;
        return FileListSinkI::Continue;
    }
    // The folder's path below the root, kept before the sink may delete
    // the name.
    const FileNameC below(start_p->getPath(), name->getPath());
    if (relative) {
        delete name;
        name = new FileNameC(below);
    }
    const FileListSinkI::ActionT action = isDir ? sink->addDir(name) : sink->addFile(name);
    bool descend = true;
    switch (action) {
    case FileListSinkI::Prune:
        descend = false;
        break;
    case FileListSinkI::Ascend:
        stack.explode();
        descend = false;
        break;
    case FileListSinkI::Abort:
        cancel();
        descend = false;
        break;
    default:
        break;
    }
    if (isDir && recursive && descend) stack.push(RemoteDirStackEntC{new FileNameC(below)});
    return action;
}
