// PackageDbC: the package database file, a constant database (cdb) whose
// keys are file paths and whose values are the serialised records of the
// packages that own them, built from the listers of the configured types.
#pragma once

#include <string>
#include <unordered_map>

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageVersionC.h"
#include "Packaging/pkglib/RealFolderCacheC.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

struct cdb;
struct cdb_make;
class PackageInfoC;

// One thread uses an object. Building is serialised between processes by a
// record lock on P + ".lock" (PackageDbLockC), which stays in place; the new
// database is written to a temporary file beside P (ReplaceFile.h), synced
// and renamed over it. The folder of P must be owned by root or the running user and not
// writable by others, else nothing is built or read there.
class PackageDbC {
public:
    // Remembers the path P; opens nothing.
    explicit PackageDbC(StringC path);
    ~PackageDbC();
    PackageDbC(const PackageDbC&) = delete;
    PackageDbC& operator=(const PackageDbC&) = delete;

    StringC getDatabasePath() const { return m_DbPath; }

    // Builds P from the types (comma-separated, pieces trimmed, empty
    // pieces kept and unknown). Under the lock it first removes the
    // temporaries that killed builds left beside P (RemoveLeftovers.h).
    // Every type is tried; the result is the
    // first type's failure, with the database still installed. A failure
    // to write (0xE1AA012C, 0xE1AA012F) keeps the old file. 0xE1AA0132
    // after waiting for another process's build, 0xE1AA0135 when that
    // build still held the lock at the end of the wait (PackageDbLockC);
    // 0xE1AA012E when nothing could be started (also for an empty path,
    // which names no file, and for a lock file that is not the running
    // user's own); 0xE1AA0133 when the rename fails.
    ErrorT buildDatabase(StringC types);
    // The package owning path: 0 with a new record (the caller deletes it;
    // null for a stored record of an unknown type or cut short),
    // 0xE1AA0131 (nothing recorded) when no package owns it, 0xE1AA0130
    // when P cannot be opened (tried again at the next call), 0xE1AA012F
    // when the lookup fails. The file opened first is read until the end.
    ErrorT packageFromPath(StringC path, PackageInfoC** package);

    // Adds the file records of one type: 0, 0xE1AA012D (recorded) without
    // a lister, the lister's failure (what was added stays), or 0xE1AA012C
    // when a record cannot be written. A type whose query program is not
    // installed adds nothing and answers 0. A listed path whose folder
    // resolves elsewhere through links gets a second record under the
    // resolved path, right after the first.
    ErrorT addPkgTypeToDatabase(cdb_make* maker, StringC type);
    // One record; 0 or 0xE1AA012C (recorded).
    ErrorT addToDatabase(cdb_make* maker, int keyLength, const unsigned char* key, int dataLength,
                         const unsigned char* data);

    // Whether folder is owned by root or the running user and not writable
    // by others, and its path passes the folder rule (PathTrust.h).
    static bool IsSafeFolder(const std::string& folder);
    // The UTF-8 bytes of a text.
    static std::string Bytes(const StringC& text);

    StringC m_DbPath;
    int m_ReadFd;
    cdb* m_ReadCdb;

private:
    // Whether path's folder resolves elsewhere: then m_Resolved holds the
    // path under the folder's real path.
    bool resolvedPath(const char* path, size_t length);
    void clearFolders();
    // Opens P for lookups: 0 or 0xE1AA0130 (recorded).
    ErrorT openForReading();

    // The folders of one build; the last one looked up, and its name.
    RealFolderCacheC m_Folders;
    bool m_LastFolderKnown;
    bool m_LastFolderExists;
    const std::string* m_LastFolderReal;
    std::string m_LastFolderKey;
    // Buffers reused from path to path.
    std::string m_Resolved;
    std::string m_Key;

    // A stored record decoded once: many files share their owner's record.
    struct DecodedT {
        StringC m_Type;
        StringC m_Name;
        PackageVersionC m_Version;
        PackageInfoC::MakerT m_Make;  // the record class of m_Type
    };
    std::unordered_map<std::string, DecodedT> m_Decoded;  // stored bytes -> fields
    std::string m_StoredKey;                              // the last lookup's stored bytes
    const DecodedT* m_LastDecoded = nullptr;              // its entry; null when unknown
};
