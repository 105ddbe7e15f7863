#include "common/netlib/LocalDirC.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/cmnlib/CmnDir.h"
#include "common/cmnlib/CmnFile.h"
#include "common/cmnlib/CmnTempName.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/file/FileListerI.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/netlib/FileC.h"
#include "common/netlib/StreamRegistryC.h"

#define LOCALDIR_TEXT(text) \
    "\x01\x01"              \
    "e\x01" text

namespace {

const char c_textMakeDir[] = LOCALDIR_TEXT("Failed to create remote directory %1$s");
const char c_textRemoveDir[] = LOCALDIR_TEXT("Failed to remove remote directory %1$s");
const char c_textList[] = LOCALDIR_TEXT("Failed to list remote directory %1$s");
const char c_textRemoveFile[] = LOCALDIR_TEXT("Failed to remove remote file %1$s");
const char c_textWriteRemote[] = LOCALDIR_TEXT("Failed to write remote file %1$s");
const char c_textReadLocal[] = LOCALDIR_TEXT("Failed to read local file %1$s");
const char c_textWriteLocal[] = LOCALDIR_TEXT("Failed to write local file %1$s");
const char c_textMoveFile[] = LOCALDIR_TEXT("Failed to move remote file from %1$s to %2$s");
const char c_textMoveDir[] = LOCALDIR_TEXT("Failed to move remote dir from %1$s to %2$s");
const char c_textSameFile[] = LOCALDIR_TEXT("Source and destination are the same file: %1$s");

ErrorT lodgeSystem() { return NetDirC::LodgeError(EventStreamC::LastError(), nullptr); }

ErrorT lodge(ErrorT code, const char* text, const std::string& arg) {
    return NetDirC::LodgeError(code, text, ArgListC() << arg.c_str());
}

}  // namespace

LocalDirC::LocalDirC(const char* address) : NetDirC(address, nullptr) {}

std::string LocalDirC::ToLocal(const char* path) {
    std::string s = path != nullptr ? path : "";
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

ErrorT LocalDirC::ListDir(const char* dir, FileListSinkI* sink) {
    const std::string d = ToLocal(dir);
    const FileNameC name{StringC(d.c_str(), StringC::CC_SYS8)};
    // The lister reports an unreadable start only to the sink's warning.
    ErrorT r = IsDir(d.c_str());
    FileListerI* lister = r == 0 ? FileService()->getLister(&name, c_listRelative) : nullptr;
    if (r == 0) r = lister != nullptr ? lister->listAll(sink) : c_errDirList;
    if (r == c_errListEnd) r = 0;
    if (r == 0) return 0;
    LodgeError(r, nullptr);
    return lodge(c_errDirList, c_textList, d);
}

ErrorT LocalDirC::MakeDir(const char* dir) {
    const std::string d = ToLocal(dir);
    if (Mkdir(d.c_str()) != 0) {
        lodgeSystem();
        return lodge(c_errDirMakeDir, c_textMakeDir, d);
    }
    AddDir(dir);
    return 0;
}

ErrorT LocalDirC::RemoveDir(const char* dir, BooleanT force) {
    const std::string d = ToLocal(dir);
    if (Rmdir(d.c_str(), force) != 0) {
        lodgeSystem();
        return lodge(c_errDirRemoveDir, c_textRemoveDir, d);
    }
    DeleteDir(dir);
    return 0;
}

ErrorT LocalDirC::IsDir(const char* dir) {
    const std::string d = ToLocal(dir);
    errno = 0;
    DIR* p = opendir(d.c_str());
    if (p == nullptr) return errno != 0 ? static_cast<ErrorT>(errnoResult(errno)) : c_errDirNoErrno;
    closedir(p);
    return 0;
}

ErrorT LocalDirC::RemoveFile(const char* file, BooleanT force) {
    const std::string f = ToLocal(file);
    if (!::RemoveFile(f.c_str(), force)) {
        lodgeSystem();
        return lodge(c_errDirRemoveFile, c_textRemoveFile, f);
    }
    return 0;
}

ErrorT LocalDirC::Rename(const char* src, const char* dest, BooleanT force) {
    const FileNameC from{StringC(ToLocal(src).c_str(), StringC::CC_SYS8)};
    const FileNameC to{StringC(ToLocal(dest).c_str(), StringC::CC_SYS8)};
    ErrorT r = FileService()->rename(&from, &to);
    if (r != 0 && force && FileService()->remove(&to, true, true)) {
        r = FileService()->rename(&from, &to);
    }
    return r;
}

ErrorT LocalDirC::RenameFile(const char* src, const char* dest, BooleanT force) {
    const ErrorT r = Rename(src, dest, force);
    if (r == 0) return 0;
    LodgeError(r, nullptr);
    return LodgeError(c_errDirMoveFile, c_textMoveFile, ArgListC() << src << dest);
}

ErrorT LocalDirC::RenameDir(const char* src, const char* dest, BooleanT force) {
    const ErrorT r = Rename(src, dest, force);
    if (r != 0) {
        LodgeError(r, nullptr);
        return LodgeError(c_errDirMoveDir, c_textMoveDir, ArgListC() << src << dest);
    }
    DeleteDir(src);
    AddDir(dest);
    return 0;
}

LongLongT LocalDirC::DiskFree(const char* dir) {
    const FileNameC name{StringC(ToLocal(dir).c_str(), StringC::CC_SYS8)};
    const FileSizeT n = FileService()->diskFree(&name);
    return n < 0 ? -1 : static_cast<LongLongT>(n);
}

LongLongT LocalDirC::Length(const char* file) {
    const FileNameC name{StringC(ToLocal(file).c_str(), StringC::CC_SYS8)};
    return static_cast<LongLongT>(FileService()->length(&name, nullptr));
}

ErrorT LocalDirC::CopyFile(const char* src, const char* dest) {
    return LocalCopy(src, dest, c_errDirWriteRemote);
}

ErrorT LocalDirC::RetrieveFile(const char* src, const char* dest) {
    return LocalCopy(src, dest, c_errDirWriteLocal);
}

ErrorT LocalDirC::RunCopy(const std::string& temp) {
    FileC* data = new FileC(temp.c_str(), 0600, true, nullptr);
    if (data->ErrorCode() != 0) {
        const ErrorT e = data->ErrorCode();
        data->Destroy();
        return e;
    }
    m_poData = data;
    data->SetWatcher(this);
    // The pass that closes the data stream also deletes it; its flush and
    // close results have reached this directory by then.
    while (m_poData != nullptr) Continue();
    return ErrorCode();
}

ErrorT LocalDirC::LocalCopy(const char* src, const char* dest, ErrorT second) {
    CloseData(true);
    error = 0;
    m_moved = 0;
    const std::string target = ToLocal(dest);
    // A copy to the location may read a source the caller opened; a
    // retrieval reads the location's file.
    m_pfLocal = second == c_errDirWriteRemote ? OpenLocal(src) : Fopen(src, "rb");
    if (m_pfLocal == nullptr) {
        lodgeSystem();
        return lodge(c_errDirReadLocal, c_textReadLocal, src != nullptr ? src : "");
    }
    struct stat from, to;
    const bool known = fstat(fileno(m_pfLocal), &from) == 0;
    if (known && stat(target.c_str(), &to) == 0 && from.st_dev == to.st_dev &&
        from.st_ino == to.st_ino) {
        fclose(m_pfLocal);
        m_pfLocal = nullptr;
        LodgeError(errnoResult(EINVAL), c_textSameFile, ArgListC() << target.c_str());
        return lodge(second, second == c_errDirWriteRemote ? c_textWriteRemote : c_textWriteLocal,
                     target);
    }
    std::string temp;
    ErrorT failure = 0;
    const int tfd = CmnTempOpen(target, 0, temp);
    if (tfd < 0) {
        failure = LastError();
    } else {
        close(tfd);
        failure = RunCopy(temp);
    }
    if (failure == 0 && ferror(m_pfLocal)) failure = errnoResult(EIO);
    // Everything read must have been written: a short copy is a failure.
    if (failure == 0 && known && S_ISREG(from.st_mode) && m_moved != from.st_size) {
        failure = errnoResult(EIO);
    }
    fclose(m_pfLocal);
    m_pfLocal = nullptr;
    if (failure == 0 && chmod(temp.c_str(), ReplaceFileCreateMode(0644)) != 0) failure = LastError();
    if (failure == 0 && rename(temp.c_str(), target.c_str()) != 0) failure = LastError();
    if (failure == 0) return 0;
    if (tfd >= 0) unlink(temp.c_str());
    LodgeError(failure, nullptr);
    return lodge(second, second == c_errDirWriteRemote ? c_textWriteRemote : c_textWriteLocal,
                 target);
}
