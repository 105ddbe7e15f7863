// The facade's sending, retrieving and folder making.
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "common/error/api/Error.h"
#include "common/error/api/NewestFailure.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/netlib/NetDirC.h"
#include "common/netlib/URLC.h"
#include "common/string/api/Sys8C.h"
#include "sxklib/SxkFolderPath.h"
#include "sxklib/SxkNetErrors.h"
#include "sxklib/SxkNetTransFileC.h"
#include "sxklib/sxk_FileIteratorC.h"

namespace {

std::string orEmpty(const char* s) { return s != nullptr ? s : ""; }

// NetDirC's new[] texts as strings.
std::string composed(const std::string& dir, const std::string& name) {
    std::unique_ptr<char[]> joined(NetDirC::ComposeName(dir.c_str(), name.c_str()));
    return joined.get();
}

std::string parentOf(const std::string& path) {
    std::unique_ptr<char[]> parent(NetDirC::DirName(path.c_str()));
    return parent.get();
}

std::string localPath(const std::string& base, const std::string& name) {
    if (base.empty()) return name;
    return base.back() == '/' ? base + name : base + "/" + name;
}

LongLongT localLength(const std::string& path) {
    const FileNameC name{StringC(path.c_str(), StringC::CC_SYS8)};
    return FileService()->length(&name, nullptr);
}

// The length of the open file fd, else of the file at path.
LongLongT localLength(int fd, const std::string& path) {
    if (fd < 0) return localLength(path);
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<LongLongT>(st.st_size) : -1;
}

}  // namespace

BooleanT SxkNetTransFileC::MakeDirIfNot(const char* remotedir) {
    if (m_poDir == nullptr) {
        sxk_NetError(c_errSxkConnect);
        return false;
    }
    if (remotedir == nullptr) {
        Error(c_errNoOutPointer, nullptr);
        return false;
    }
    // A WebDAV folder is made by the directory itself, parents included:
    // the server's answers say which are missing (and a test of each
    // parent would cost a request where most servers cannot tell anyway).
    if (m_Protocol == NET_PROTOCOL_HTTP || m_Protocol == NET_PROTOCOL_HTTPS) {
        return m_poDir->DirExists(remotedir) == 0 || m_poDir->MakeDir(remotedir) == 0;
    }
    // Up from the folder to the first one known to exist, then made down
    // again, parents first (iterative: the depth comes from the caller).
    std::vector<std::string> missing;
    for (std::string folder = remotedir; !folder.empty(); folder = parentOf(folder)) {
        if (m_poDir->DirExists(folder.c_str()) == 0) break;
        missing.push_back(folder);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (m_poDir->MakeDir(it->c_str()) != 0) return false;
    }
    return true;
}

BooleanT SxkNetTransFileC::SendFile(const char* remotedir, const char* localfile,
                                    const char* remotefile, BooleanT checkspace) {
    return sendFrom(remotedir, -1, localfile, remotefile, checkspace);
}

BooleanT SxkNetTransFileC::SendOpenFile(const char* remotedir, int fd, const char* localfile,
                                        const char* remotefile, BooleanT checkspace) {
    if (fd < 0) {
        Error(errnoResult(EBADF), nullptr);
        return false;
    }
    return sendFrom(remotedir, fd, localfile, remotefile, checkspace);
}

BooleanT SxkNetTransFileC::sendFrom(const char* remotedir, int fd, const char* localfile,
                                    const char* remotefile, BooleanT checkspace) {
    if (m_poDir == nullptr) {
        sxk_NetError(c_errSxkConnect);
        return false;
    }
    const std::string local = orEmpty(localfile);
    if (!tellOrStop(NET_STATUS_SENDING_FILE, local.c_str())) return false;
    // The folders are made and the file is sent where the server would
    // resolve "." and ".." itself: no folder "a/.." is asked for.
    const std::string name = SxkNormalFilePath(
        composed(orEmpty(remotedir), remotefile != nullptr ? remotefile : local), m_Protocol == NET_PROTOCOL_FTP);
    const std::string folder = parentOf(name);
    BooleanT ok = true;
    if (!MakeDirIfNot(folder.c_str())) {
        sxk_NetError(c_errSxkRemoteDir);
        ok = false;
    } else if (checkspace) {
        const LongLongT free = m_poDir->DiskFree(folder.c_str());
        if (free > 0 && localLength(fd, local) > free) {
            sxk_NetError(c_errSxkDiskSpace);
            ok = false;
        }
    }
    if (ok) {
        m_poDir->SetLocalSource(fd);
        const ErrorT copied = m_poDir->CopyFile(local.c_str(), name.c_str());
        m_poDir->SetLocalSource(-1);
        // A file the server refused, or a transfer its answer ended, is said
        // in the server's words: no network is to blame.
        if (copied != 0 && copied != c_errDirFileRefused && copied != c_errDirWriteAnswered) {
            sxk_NetError(c_errSxkTransfer);
        }
        ok = copied == 0;
    }
    if (!tellOrStop(NET_STATUS_SENT_FILE, name.c_str())) return false;
    return ok;
}

BooleanT SxkNetTransFileC::FormatAndSendFile(const char* remotedir, const char* basedir,
                                             const char* remotefile, BooleanT checkspace) {
    // Paths of any length: no fixed buffers.
    const std::string relative = orEmpty(remotefile);
    const std::string local = localPath(orEmpty(basedir), relative);
    // A web server gets the local name escaped, so that it arrives as it is.
    const bool web = m_Protocol == NET_PROTOCOL_HTTP || m_Protocol == NET_PROTOCOL_HTTPS;
    std::unique_ptr<char[]> escaped(web ? URLC::URLEscapePath(relative.c_str()) : nullptr);
    return SendFile(remotedir, local.c_str(), web ? escaped.get() : relative.c_str(), checkspace);
}

long SxkNetTransFileC::sendAll(const char* remotedir, const std::string& base,
                               const std::vector<std::string>& names) {
    const std::string folder = SxkNormalFolder(orEmpty(remotedir), m_Protocol == NET_PROTOCOL_FTP);
    if (m_poDir != nullptr && MakeDirIfNot(folder.c_str())) {
        const LongLongT free = m_poDir->DiskFree(folder.c_str());
        if (free > 0) {
            LongLongT needed = 0;
            for (const std::string& name : names) {
                const LongLongT length = localLength(localPath(base, name));
                if (length > 0) needed += length;
            }
            if (free < needed) {
                sxk_NetError(c_errSxkDiskSpace);
                return 0;
            }
        }
    }
    long attempted = 0;
    long sent = 0;
    for (const std::string& name : names) {
        ++attempted;
        if (!FormatAndSendFile(folder.c_str(), base.c_str(), name.c_str(), false)) break;
        ++sent;
    }
    if (ErrorRecordCount() == 0 && (sent == 0 || sent < attempted)) {
        sxk_NetError(c_errSxkTransfer);
    }
    return sent;
}

long SxkNetTransFileC::SendDir(const char* remotedir, const char* localdir, BooleanT recurse) {
    std::string base = orEmpty(localdir);
    if (base.size() > 1 && base.back() == '/') base.pop_back();
    std::vector<std::string> names;
    sxk_FileIteratorC walk(base.c_str(), recurse, false);
    for (walk.First(); !walk.IsDone(); walk.Next()) {
        if (walk.CurrentNode() != sxk_FileIteratorC::CURRENTNODE_ISFILE) continue;
        if (walk.CurrentFile() == nullptr || *walk.CurrentFile() == '\0') continue;
        names.push_back(walk.CurrentFileSubPath());
    }
    return sendAll(remotedir, base, names);
}

long SxkNetTransFileC::SendFileArray(FileNameArrayC* list, const char* remotedir,
                                     const char* localdir) {
    std::vector<std::string> names;
    for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
        const FileNameC* entry = (*list)[i];
        if (entry == nullptr) continue;
        const Sys8C path(entry->getPath());
        names.push_back(path.value());
    }
    return sendAll(remotedir, orEmpty(localdir), names);
}

ErrorT SxkNetTransFileC::RetrieveFile(const char* remotefile, const char* localfile) {
    if (m_poDir == nullptr) return sxk_NetError(c_errSxkConnect);
    const std::string remote = orEmpty(remotefile);
    const std::string local = orEmpty(localfile);
    const FileNameC target{StringC(local.c_str(), StringC::CC_SYS8)};
    const LongLongT free = FileService()->diskFree(&target);
    if (free > 0 && m_poDir->Length(remote.c_str()) > free) {
        return sxk_NetError(c_errSxkDiskSpace);
    }
    if (!tellOrStop(NET_STATUS_RETRIEVING_FILE, remote.c_str())) return c_errSxkCancelled;
    ErrorT result = 0;
    if (m_poDir->RetrieveFile(remote.c_str(), local.c_str()) != 0) {
        result = sxk_NetError(c_errSxkTransfer);
    }
    if (!tellOrStop(NET_STATUS_RETRIEVED_FILE, local.c_str())) return c_errSxkCancelled;
    return result;
}
