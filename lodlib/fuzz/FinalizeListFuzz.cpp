// libFuzzer target: bytes as the list of new files ("finalize.lst") that a
// stopped finalisation left in a package directory, then the package
// finalised. Whatever the list names, only the package's own files move or
// go: a file beside the store stays, and the new description is committed.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lodlib/fuzz/FuzzStore.h"
#include "lodlib/lod_CachedPackageC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_Text.h"

namespace {

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char c_description[] =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n<!ELEMENT SOFTPKG (TITLE?)>\n"
    "<!ATTLIST SOFTPKG NAME CDATA #IMPLIED VERSION CDATA #IMPLIED>\n<!ELEMENT TITLE (#PCDATA)>\n]>\n"
    "<SOFTPKG NAME=\"p\" VERSION=\"2\"><TITLE>New</TITLE></SOFTPKG>\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16 * 1024) return 0;
    const std::string store = lodfuzz::freshStore();
    const std::string beside = lodfuzz::storeRoot() + "/beside";
    writeText(beside, "keep\n");
    const std::string dir = store + "/pkg00001";
    std::filesystem::create_directories(dir);
    writeText(store + "/dir2pkg.xml", "<CachedPackages><Package Name=\"p\" Directory=\"pkg00001\"/></CachedPackages>");
    writeText(dir + "/pkg.osd", "old");
    writeText(dir + "/pkg.cab", "old cab");
    writeText(dir + "/tmp.osd", c_description);
    lodfuzz::writeBytes(dir + "/finalize.lst", data, size);

    lod_PkgCacheC cache(lod_Text(store), nullptr, nullptr, lod_Text("Public"));
    lod_CachedPackageC package;
    if (!cache.LockForIteration()) return 0;
    for (; !cache.IsDone(); cache.Next()) package = cache.Current();
    cache.Unlock();
    if (package.GetPkgName() == nullptr) return 0;
    (void)cache.FinalizePackage(package);
    lodfuzz::check(readText(beside) == "keep\n");
    lodfuzz::check(readText(dir + "/pkg.osd") == c_description);
    lodfuzz::check(!std::filesystem::exists(dir + "/tmp.osd"));
    return 0;
}
