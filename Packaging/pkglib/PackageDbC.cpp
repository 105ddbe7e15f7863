#include "Packaging/pkglib/PackageDbC.h"

#include <cdb.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Packaging/pkglib/PackageDbLockC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageListerC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/CmnTempName.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/file/FileErrors.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceErrors.h"
#include "common/file/PathTrust.h"
#include "common/file/PathTrustWalk.h"
#include "common/file/RemoveLeftovers.h"
#include "common/process/MemoryStreamC.h"
#include "common/string/api/StringArrayC.h"
#include "loglib/log_LogManagerC.h"

namespace {

// The database is readable by all: the scan of another user reads it.
constexpr mode_t c_dbMode = 0644;

ErrorT dbError(uint32_t code, const StringC& path) {
    ArgListC args;
    args << path;
    return PkgError(code, args);
}

// A write of the database's file that failed: the system's reason, then the
// failed operation.
ErrorT writeError(const StringC& path) {
    (void)FileSysError(errno);
    return dbError(c_errPkgDbOperation, path);
}

// Records why the database's folder cannot take it: a folder that is not
// there is named with the system's reason, one that others can change is
// refused as permission denied.
void folderCause(const std::string& folder) {
    struct stat st;
    const int reason = stat(folder.c_str(), &st) != 0 ? errno : !S_ISDIR(st.st_mode) ? ENOTDIR : EACCES;
    (void)FileSysError(reason);
    if (reason != EACCES) (void)FileServiceError(c_errCreateDir, FileNameC(StringC(folder.c_str(), StringC::CC_UTF8)));
}

// Whether p_Entry is named as the temporaries of builds before they were
// named as CmnTempName.h says: the database's name, '.' and the six letters
// or digits mkostemp puts in. Such a file is what an older build that was
// killed left.
bool isFormerBuildTemporary(const std::string& p_Entry, const std::string& p_Base) {
    if (p_Entry.size() != p_Base.size() + 7 || p_Entry.compare(0, p_Base.size(), p_Base) != 0 ||
        p_Entry[p_Base.size()] != '.') {
        return false;
    }
    for (size_t i = p_Base.size() + 1; i < p_Entry.size(); ++i) {
        const char c = p_Entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Whether p_Entry is a temporary of a build of the database named p_Base.
bool isBuildTemporary(const std::string& p_Entry, const std::string& p_Base) {
    return CmnIsTempNameOf(p_Entry, p_Base) || isFormerBuildTemporary(p_Entry, p_Base);
}

// Removes what builds that were killed left beside the database p_Db. The
// caller holds the build lock, under which alone such temporaries are made.
void removeKilledBuilds(const std::string& p_Db) {
    const std::string base = CmnPathBase(p_Db);
    (void)RemoveLeftoversSaying(
        CmnPathParent(p_Db),
        [&](const std::string& p_Entry) { return isBuildTemporary(p_Entry, base); },
        [](const std::string& p_Path) {
            log_LogManagerC::Instance().Log('G', 0, static_cast<ErrorT>(c_msgPkgDbLeftover),
                                            c_pkgMessages.Record(c_msgPkgDbLeftover),
                                            p_Path.c_str());
        });
}

}  // namespace

PackageDbC::PackageDbC(StringC path)
    : m_DbPath(path),
      m_ReadFd(-1),
      m_ReadCdb(nullptr),
      m_LastFolderKnown(false),
      m_LastFolderExists(false),
      m_LastFolderReal(nullptr) {}

void PackageDbC::clearFolders() {
    m_Folders.clear();
    m_LastFolderKnown = false;
    m_LastFolderKey.clear();
}

PackageDbC::~PackageDbC() {
    if (m_ReadCdb != nullptr) {
        cdb_free(m_ReadCdb);
        delete m_ReadCdb;
    }
    if (m_ReadFd >= 0) close(m_ReadFd);
}

std::string PackageDbC::Bytes(const StringC& text) {
    const UTF8T* p = text.utf8();
    std::string out(reinterpret_cast<const char*>(p), text.utf8Bytes());
    text.utf8Release(p);
    return out;
}

bool PackageDbC::IsSafeFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool safe = fstat(fd, &st) == 0 && (st.st_uid == 0 || st.st_uid == geteuid()) &&
                      PathTrustWritableBy(fd, st, S_IWOTH).empty();
    close(fd);
    return safe && PathTrustFolderProblem(folder, false).m_Problem.empty();
}

ErrorT PackageDbC::buildDatabase(StringC types) {
    const std::string db = Bytes(m_DbPath);
    // An empty path names no file: its lock and temporary file would land
    // in the working folder and the rename could only fail.
    if (db.empty()) return dbError(c_errPkgDbCreate, m_DbPath);
    if (!IsSafeFolder(CmnPathParent(db))) {
        folderCause(CmnPathParent(db));
        return dbError(c_errPkgDbCreate, m_DbPath);
    }
    PackageDbLockC lock(m_DbPath);
    ErrorT result = lock.Take();
    if (result != 0) return result;

    removeKilledBuilds(db);
    std::string temporary;
    const int fd = ReplaceFileOpen(db.c_str(), temporary);
    if (fd < 0 || fchmod(fd, c_dbMode) != 0) {
        if (fd >= 0) {
            close(fd);
            unlink(temporary.c_str());
        }
        return dbError(c_errPkgDbCreate, m_DbPath);
    }
    cdb_make maker;
    bool writeFailed = cdb_make_start(&maker, fd) != 0;
    ErrorT writeResult = writeFailed ? dbError(c_errPkgDbOperation, m_DbPath) : 0;
    clearFolders();
    if (!writeFailed) {
        StringArrayC* pieces = types.split(StringC(",", StringC::CC_ASCII), false, true, 0xFFFF);
        for (size_t i = 0; i < pieces->size(); ++i) {
            const ErrorT typeResult =
                addPkgTypeToDatabase(&maker, PackageUtilC::StripWhite((*pieces)[i]));
            if (typeResult == c_errPkgDbAdd) {
                writeFailed = true;
                writeResult = typeResult;
                break;
            }
            if (failed(typeResult) && result == 0) result = typeResult;
        }
        delete pieces;
        // Finishing also frees the writer's tables after a failed add.
        if (cdb_make_finish(&maker) != 0 && !writeFailed) {
            writeFailed = true;
            writeResult = writeError(m_DbPath);
        }
    }
    // Synced here so that a failed write is told from a failed rename.
    if (!writeFailed && fsync(fd) != 0) {
        writeFailed = true;
        writeResult = writeError(m_DbPath);
    }
    if (writeFailed) {
        close(fd);
        unlink(temporary.c_str());
        result = writeResult;
    } else if (ReplaceFileCommit(fd, temporary, db.c_str(), c_dbMode) != 0) {
        result = dbError(c_errPkgDbRename, m_DbPath);
    }
    clearFolders();
    return result;
}

bool PackageDbC::resolvedPath(const char* path, size_t length) {
    const char* slash = length > 0 ? static_cast<const char*>(memrchr(path, '/', length)) : nullptr;
    if (length == 0 || path[0] != '/' || slash == nullptr || slash == path) return false;
    const size_t folderLength = static_cast<size_t>(slash - path);
    if (!m_LastFolderKnown || m_LastFolderKey.size() != folderLength ||
        m_LastFolderKey.compare(0, folderLength, path, folderLength) != 0) {
        m_LastFolderExists = m_Folders.lookUp(path, folderLength, m_LastFolderReal);
        m_LastFolderKey.assign(path, folderLength);
        m_LastFolderKnown = true;
    }
    if (!m_LastFolderExists || m_LastFolderReal == nullptr) return false;
    m_Resolved.assign(*m_LastFolderReal == "/" ? std::string() : *m_LastFolderReal);
    m_Resolved.append(slash, length - folderLength);
    return true;
}

ErrorT PackageDbC::addPkgTypeToDatabase(cdb_make* maker, StringC type) {
    PackageListerC* lister = PackageListerC::NewPackageLister(
        type, PackageListerC::c_FileLists | PackageListerC::c_PathBytes);
    if (lister == nullptr) {
        ArgListC args;
        args << type << m_DbPath;
        return PkgError(c_errPkgDbListType, args);
    }
    MemoryStreamC record(1024);
    ErrorT result = lister->startEnum();
    while (result == 0) {
        PackageInfoC* package = nullptr;
        result = lister->getNext(package);
        if (result != 0) break;
        (void)record.setLength(0);
        (void)record.seek(0, FROM_BEGINNING);
        (void)package->serialise(record);
        size_t length = 0;
        const U8BitT* data = record.getBuffer(&length);
        const char* path = nullptr;
        size_t pathLength = 0;
        while (lister->nextPath(path, pathLength)) {
            // Listed bytes that are no UTF-8 are ISO-8859-1.
            if (!utf8::is_valid(path, path + pathLength)) {
                m_Key = Bytes(UTF8MemoryStreamC::Decode(path, pathLength));
                path = m_Key.data();
                pathLength = m_Key.size();
            }
            const bool resolved = resolvedPath(path, pathLength);
            if (addToDatabase(maker, static_cast<int>(pathLength), reinterpret_cast<const unsigned char*>(path),
                              static_cast<int>(length), data) != 0 ||
                (resolved && addToDatabase(maker, static_cast<int>(m_Resolved.size()),
                                           reinterpret_cast<const unsigned char*>(m_Resolved.data()),
                                           static_cast<int>(length), data) != 0)) {
                delete lister;
                return c_errPkgDbAdd;
            }
        }
    }
    delete lister;
    if (result == c_errPkgListEnd || PackageUtilC::IsProgramMissing(result)) return 0;
    return result;
}
