// libFuzzer target: any bytes as an InstallAnywhere registry file and as a
// BEA registry file, parsed whole. Every record made has a name and
// belongs to the collection; nothing leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Packaging/pkglib/BEARegistryParserC.h"
#include "Packaging/pkglib/IARegistryParserC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageInfoCollectionC.h"
#include "common/error/api/ErrBufI.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

template <class ParserT>
void parse(const uint8_t* data, size_t size) {
    PackageInfoCollectionC records;
    {
        ParserT parser(records);
        if (parser.Parse(reinterpret_cast<const char*>(data), static_cast<int>(size), 0)) {
            (void)parser.Parse(nullptr, 0, 1);
        }
    }
    for (size_t i = 0; i < records.size(); ++i) {
        PackageInfoC* p = records.get(i);
        check(p != nullptr && !p->getName().isEmpty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    parse<IARegistryParserC>(data, size);
    parse<BEARegistryParserC>(data, size);
    getErrBuf(2)->reset();
    return 0;
}
