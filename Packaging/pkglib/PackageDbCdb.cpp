// PackageDbC's calls of the cdb library (tinycdb): adding a record and
// looking a path up in the memory-mapped file.
#include <cdb.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Packaging/pkglib/PackageDbC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "common/cmnlib/CmnPath.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileErrors.h"
#include "common/process/MemoryStreamC.h"

namespace {

constexpr size_t c_decodedLimit = 65536;

}  // namespace

ErrorT PackageDbC::addToDatabase(cdb_make* maker, int keyLength, const unsigned char* key,
                                 int dataLength, const unsigned char* data) {
    if (keyLength < 0 || dataLength < 0) return PkgError(c_errPkgDbAdd);
    if (cdb_make_add(maker, key, static_cast<unsigned>(keyLength), data,
                     static_cast<unsigned>(dataLength)) != 0) {
        // The system's reason ("No space left on device") before the failure.
        (void)FileSysError(errno);
        return PkgError(c_errPkgDbAdd);
    }
    return 0;
}

ErrorT PackageDbC::openForReading() {
    const std::string db = Bytes(m_DbPath);
    const int fd = IsSafeFolder(CmnPathParent(db)) ? open(db.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1;
    struct stat st;
    cdb* reader = new cdb();
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || cdb_init(reader, fd) != 0) {
        delete reader;
        if (fd >= 0) close(fd);
        ArgListC args;
        args << m_DbPath;
        return PkgError(c_errPkgDbOpen, args);
    }
    m_ReadFd = fd;
    m_ReadCdb = reader;
    return 0;
}

ErrorT PackageDbC::packageFromPath(StringC path, PackageInfoC** package) {
    if (package == nullptr) return c_errBadArgument;
    *package = nullptr;
    if (m_ReadCdb == nullptr) {
        const ErrorT opened = openForReading();
        if (opened != 0) return opened;
    }
    const UTF8T* key = path.utf8();
    const int found = cdb_find(m_ReadCdb, key, static_cast<unsigned>(path.utf8Bytes()));
    path.utf8Release(key);
    if (found == 0) return c_errPkgDbNotFound;
    const void* data = found > 0 ? cdb_getdata(m_ReadCdb) : nullptr;
    if (data == nullptr) {
        ArgListC args;
        args << m_DbPath;
        return PkgError(c_errPkgDbOperation, args);
    }
    const char* stored = static_cast<const char*>(data);
    const size_t storedLen = cdb_datalen(m_ReadCdb);
    // Files of one package tend to come one after another: the last record
    // is compared before the table is searched.
    const bool sameAsLast = m_LastDecoded != nullptr && m_StoredKey.size() == storedLen &&
                            std::memcmp(m_StoredKey.data(), stored, storedLen) == 0;
    if (!sameAsLast) {
        // The member keeps its capacity: no allocation for the key.
        m_StoredKey.assign(stored, storedLen);
        auto known = m_Decoded.find(m_StoredKey);
        if (known == m_Decoded.end()) {
            m_LastDecoded = nullptr;
            MemoryStreamC in(static_cast<const U8BitT*>(data), storedLen);
            PackageInfoC* record = PackageInfoC::NewFromSerialise(in);
            if (record == nullptr) return 0;
            // Bounded: a database has one stored value per package.
            if (m_Decoded.size() >= c_decodedLimit) m_Decoded.clear();
            m_LastDecoded = &m_Decoded
                                 .emplace(m_StoredKey,
                                          DecodedT{record->m_Type, record->m_Name, record->m_Version,
                                                   PackageInfoC::MakerFor(record->m_Type)})
                                 .first->second;
            *package = record;
            return 0;
        }
        m_LastDecoded = &known->second;
    }
    const DecodedT& decoded = *m_LastDecoded;
    PackageInfoC* record = decoded.m_Make(decoded.m_Type);
    record->m_Name = decoded.m_Name;
    record->m_Version = decoded.m_Version;
    *package = record;
    return 0;
}
