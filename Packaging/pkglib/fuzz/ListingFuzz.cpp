// libFuzzer target: any bytes as the captured listing of rpm and of
// dpkg-query, walked to the end through both listers' getNext with the
// flags from the first byte. Every record handed out is the lister's own,
// the walk ends, and nothing is read past the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Packaging/pkglib/DebPackageListerC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/RPMPackageListerC.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/error/api/ErrBufI.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

void walk(QueryPackageListerC& lister, const uint8_t* data, size_t size) {
    lister.m_ListOutput = new UTF8MemoryStreamC;
    (void)lister.m_ListOutput->write(data, static_cast<FileXferT>(size));
    (void)lister.m_ListOutput->seek(0, FROM_BEGINNING);
    PackageInfoC* package = nullptr;
    size_t records = 0;
    ErrorT result;
    while ((result = lister.getNext(package)) == 0) {
        check(package == lister.m_PkgInfo);
        check(++records <= size);
        StringC name, value;
        package->startPropertyEnum();
        while (package->nextPropertyEnum(name, value)) {
        }
        (void)package->getVersion().asString(true);
    }
    check(result == c_errPkgListEnd);
    check(package == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 256 * 1024) return 0;
    const U32BitT flags = data[0] & 3u;
    {
        RPMPackageListerC rpm(StringC("RPM", StringC::CC_ASCII));
        rpm.m_Flags = flags;
        (void)RPMPackageListerC::QueryFormat(flags, rpm.m_TagCount);
        walk(rpm, data + 1, size - 1);
    }
    {
        // Without file lists: those would run dpkg-query for each record.
        DebPackageListerC deb(StringC("DPKG", StringC::CC_ASCII));
        deb.m_Flags = flags & PackageListerC::c_Properties;
        (void)DebPackageListerC::ListFormat(deb.m_Flags, (data[0] & 4u) != 0, deb.m_TagCount);
        walk(deb, data + 1, size - 1);
    }
    getErrBuf(2)->reset();
    return 0;
}
