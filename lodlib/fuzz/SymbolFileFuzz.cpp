// libFuzzer target: bytes as a package's "pkg.sym" read by the map recovery
// of a store without a map. The rebuilt record keeps its name and directory.
#include <cstdint>
#include <string>

#include "lodlib/fuzz/FuzzStore.h"
#include "lodlib/lod_CachedPackageC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string store = lodfuzz::freshStore();
    std::error_code ec;
    std::filesystem::create_directories(store + "/pkg00001", ec);
    std::ofstream(store + "/pkg00001/pkg.osd")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n<!ELEMENT SOFTPKG EMPTY>\n"
           "<!ATTLIST SOFTPKG NAME CDATA #IMPLIED>\n]>\n<SOFTPKG NAME=\"p\"/>\n";
    lodfuzz::writeBytes(store + "/pkg00001/pkg.sym", data, size);
    lod_PkgCacheC cache(lod_Text(store), nullptr, nullptr, lod_Text("Public"));
    lodfuzz::check(cache.LockForIteration());
    lodfuzz::check(!cache.IsDone());
    lod_CachedPackageC package = cache.Current();
    lodfuzz::check(std::string(package.GetPkgName()) == "p");
    lodfuzz::check(std::string(package.GetPkgCacheDir()) == store + "/pkg00001");
    cache.Next();
    lodfuzz::check(cache.IsDone());
    cache.Unlock();
    return 0;
}
