// libFuzzer target: bytes as one line of the older text map through
// ValidateLine. A numbered line names its directory in its first eight
// characters; every text handed out is whole and freed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lodlib/fuzz/FuzzStore.h"
#include "lodlib/lod_PkgCacheC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    long number = -1;
    char* app = nullptr;
    char* cat = nullptr;
    char* date = nullptr;
    const bool valid = lod_PkgCacheC::ValidateLine(line.c_str(), number, app, &cat, &date);
    if (valid) {
        lodfuzz::check(app != nullptr);
        if (number != 0) lodfuzz::check(strncmp(line.c_str(), "pkg", 3) == 0 && strlen(line.c_str()) > 8);
        lodfuzz::check(strlen(app) <= line.size());
    } else {
        lodfuzz::check(app == nullptr && cat == nullptr && date == nullptr);
    }
    free(app);
    free(cat);
    free(date);
    return 0;
}
