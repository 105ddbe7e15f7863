// The facade's removal, listing, folder test and rename.
#include <cerrno>
#include <memory>
#include <string>

#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPDirC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/NetDirC.h"
#include "common/string/api/Sys8C.h"
#include "sxklib/RemoteFileListerC.h"
#include "sxklib/SxkNetErrors.h"
#include "sxklib/SxkNetFileListSinkC.h"
#include "sxklib/SxkNetTransFileC.h"

namespace {

constexpr int c_ftpNotFound = 550;
constexpr int c_httpNotFound = 404;

}  // namespace

ErrorT SxkNetTransFileC::Remove(const StringC& remotefile, BooleanT isDir, BooleanT force) {
    if (m_poDir == nullptr) return sxk_NetError(c_errSxkConnect);
    const Sys8C path(remotefile);
    if (!tellOrStop(NET_STATUS_REMOVING_FILE, path.value())) return c_errSxkCancelled;
    const ErrorT r = isDir ? m_poDir->RemoveDir(path.value(), force)
                           : m_poDir->RemoveFile(path.value(), force);
    return r != 0 ? sxk_NetError(c_errSxkRemove) : 0;
}

ErrorT SxkNetTransFileC::FormatAndRemove(const StringC& remotedir, const StringC& remotefile,
                                         BooleanT isDir, BooleanT force) {
    std::string path = Sys8C(FileNameC(remotedir, remotefile).getPath()).value();
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return Remove(StringC(path.c_str(), StringC::CC_SYS8), isDir, force);
}

ErrorT SxkNetTransFileC::RemoveFileArray(FileNameArrayC* list, const StringC& remotedir,
                                         BooleanT force) {
    ErrorT first = 0;
    for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
        if ((*list)[i] == nullptr) continue;
        const ErrorT r = FormatAndRemove(remotedir, (*list)[i]->getPath(), false, force);
        if (r == 0) continue;
        if (first == 0) first = r;
        if (!m_IgnoreRmFailures) break;
    }
    return first;
}

ErrorT SxkNetTransFileC::RemoveDirArray(FileNameArrayC* list, const StringC& remotedir,
                                        BooleanT force) {
    ErrorT first = 0;
    if (list != nullptr) {
        // Sorted, a folder stands before everything below it: from the
        // last entry back, deeper folders go first.
        list->sort();
        for (size_t i = list->size(); i-- > 0;) {
            if ((*list)[i] == nullptr) continue;
            const ErrorT r = FormatAndRemove(remotedir, (*list)[i]->getPath(), true, force);
            if (r == 0) continue;
            if (first == 0) first = r;
            if (!m_IgnoreRmFailures) break;
        }
    }
    if (first != 0 && !m_IgnoreRmFailures) return first;
    return FormatAndRemove(remotedir, StringC(), true, force);
}

BooleanT SxkNetTransFileC::notFound(const StringC& remotedir) {
    if (m_poDir == nullptr) return false;
    const Sys8C path(remotedir);
    const ErrorT r = m_poDir->DirExists(path.value());
    if (r == 0) return false;
    if (r == errnoResult(ENOENT) || r == (c_errHttpStatus | c_httpNotFound)) return true;
    const FTPDirC* ftp = dynamic_cast<const FTPDirC*>(m_poDir);
    return ftp != nullptr && ftp->Control() != nullptr &&
           ftp->Control()->last_response == c_ftpNotFound;
}

ErrorT SxkNetTransFileC::RemoveDir(const StringC& remotedir, const StringC& localdir,
                                   BooleanT recurse, BooleanT force) {
    std::unique_ptr<SxkNetFileListSinkC> sink(new SxkNetFileListSinkC());
    ErrorT result = ListDir(remotedir, localdir, sink.get(), recurse);
    if (!failed(result)) {
        if (result == 0) result = RemoveFileArray(sink->GetFileList(), remotedir, force);
        if (result == 0 || m_IgnoreRmFailures) {
            result = RemoveDirArray(sink->GetDirectoryList(), remotedir, force);
        }
    }
    // Only a folder the server says is not there counts as removed.
    if (result != 0 && notFound(remotedir)) result = 0;
    return result;
}

ErrorT SxkNetTransFileC::ListDir(const StringC& remotedir, const StringC& localdir,
                                 FileListSinkI* sink, BooleanT recurse) {
    const FileListFlagsT flags = c_listRelative | (recurse ? c_listRecursive : 0);
    if (localdir.isEmpty()) {
        if (m_poDir == nullptr) return sxk_NetError(c_errSxkConnect);
        RemoteFileListerC lister(m_poDir, FileNameC(remotedir), flags);
        return lister.listAll(sink);
    }
    const FileNameC local(localdir);
    FileListerI* lister = FileService()->getLister(&local, flags);
    if (lister == nullptr) return c_errFailure;
    // The file service's lister destroys itself when its walk ends.
    const ErrorT r = lister->listAll(sink);
    return r == c_errListEnd ? 0 : r;
}

BooleanT SxkNetTransFileC::ExistDir(const StringC& remotedir) {
    if (m_poDir == nullptr) return false;
    const Sys8C path(remotedir);
    return m_poDir->DirExists(path.value()) == 0;
}

ErrorT SxkNetTransFileC::RenameDir(const StringC& oldname, const StringC& newname,
                                   BooleanT force) {
    if (m_poDir == nullptr) return sxk_NetError(c_errSxkConnect);
    const Sys8C from(oldname);
    const Sys8C to(newname);
    return m_poDir->RenameDir(from.value(), to.value(), force);
}
