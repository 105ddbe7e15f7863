// libFuzzer target: any bytes as the output of dpkg-query -L and rpm -ql,
// added to a package's file list by the query tools' line walk with the
// filters of both (paths only; a first line saying there are no files
// stops). Only lines looked at are added; nothing is read past the output.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageQueryC.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"

// A broken invariant: its text on standard error, then abort.
#define FUZZ_CHECK(ok) ((ok) ? (void)0 : (std::fprintf(stderr, "broken: %s\n", #ok), std::abort()))

namespace {


size_t s_lines = 0;

PackageQueryC::PathLineT dpkgLine(const char* line, size_t length, bool) {
    ++s_lines;
    return length > 0 && line[0] == '/' ? PackageQueryC::PATH_ADD : PackageQueryC::PATH_SKIP;
}

PackageQueryC::PathLineT rpmLine(const char* line, size_t length, bool listEmpty) {
    ++s_lines;
    return listEmpty && PackageQueryC::Contains(line, length, "contains no files")
               ? PackageQueryC::PATH_STOP
               : PackageQueryC::PATH_ADD;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    for (PackageQueryC::PathFilterT filter : {dpkgLine, rpmLine}) {
        UTF8MemoryStreamC out;
        (void)out.write(data, static_cast<FileXferT>(size));
        (void)out.seek(0, FROM_BEGINNING);
        (void)PackageQueryC::FirstLineContains(out, "is not installed");
        PackageInfoC* record = PackageInfoC::NewPackage(StringC("DPKG", StringC::CC_ASCII));
        FUZZ_CHECK(record != nullptr);
        s_lines = 0;
        PackageQueryC::AddPaths(out, *record, filter);
        FUZZ_CHECK(record->m_FileList.size() <= s_lines);
        delete record;
        (void)PackageQueryC::LeadingNumber(reinterpret_cast<const char*>(data), size);
    }
    return 0;
}
