// libFuzzer target: any bytes as a dpkg diversions file. Every diverted
// path of the text, looked up for a package name no line can hold, has a
// target; the table holds one entry per complete entry of the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Packaging/pkglib/DpkgDiversionsC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DpkgDiversionsC table;
    table.Parse(text);
    std::istringstream in(text);
    size_t seen = 0;
    for (std::string from, to, by; std::getline(in, from) && std::getline(in, to) && std::getline(in, by);) {
        (void)to;
        if (from.empty() || from[0] != '/') continue;
        ++seen;
        if (table.DivertedPath(from.data(), from.size(), "\n") == nullptr) abort();
    }
    if (table.size() != seen) abort();
    (void)table.DivertedPath("", 0, "");
    return 0;
}
