// PackageDbC's calls of the cdb library (tinycdb): adding a record and
// looking a path up in the memory-mapped file.
#include <cdb.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Packaging/pkglib/PackageDbC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "common/error/api/ResultCodes.h"
#include "common/process/MemoryStreamC.h"

ErrorT PackageDbC::addToDatabase(cdb_make* maker, int keyLength, const unsigned char* key,
                                 int dataLength, const unsigned char* data) {
    if (keyLength < 0 || dataLength < 0 ||
        cdb_make_add(maker, key, static_cast<unsigned>(keyLength), data,
                     static_cast<unsigned>(dataLength)) != 0) {
        return PkgError(c_errPkgDbAdd);
    }
    return 0;
}

ErrorT PackageDbC::openForReading() {
    const std::string db = Bytes(m_DbPath);
    const int fd = IsSafeFolder(FolderOf(db)) ? open(db.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1;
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
    MemoryStreamC in(static_cast<const U8BitT*>(data), cdb_datalen(m_ReadCdb));
    *package = PackageInfoC::NewFromSerialise(in);
    return 0;
}
