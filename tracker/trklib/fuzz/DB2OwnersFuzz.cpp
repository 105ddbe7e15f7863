// libFuzzer target: any bytes as the owners and installation paths the
// DB2 class found (lines; a line "--" parts the two), checked against the
// machine's processes as the class checks them: an installation with an
// engine program lies among the paths, so the walk of /proc runs. Every
// owner is kept or ignored, once, and only owners given are kept.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/FuzzScratch.h"
#include "tracker/trklib/HWClass_UnixIBMDB2.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

// An installation folder whose engine program exists, made once.
std::string installation() {
    const std::string dir = testsupport::fuzzScratchFolder() + "/sqllib";
    std::error_code ignored;
    std::filesystem::create_directories(dir + "/adm", ignored);
    if (!testsupport::writeFuzzFile(dir + "/adm/db2sysc", "", 0, 0700)) abort();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_installation = installation();
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> owners, paths{s_installation};
    bool inPaths = false;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line == "--") {
            inPaths = true;
        } else {
            (inPaths ? paths : owners).push_back(line);
        }
    }
    std::vector<std::string> ignored;
    const std::vector<std::string> kept = HWClass_UnixIBMDB2::InstalledOwners(owners, paths, &ignored);
    check(kept.size() + ignored.size() == owners.size());
    for (const std::string& k : kept) {
        bool given = false;
        for (const std::string& o : owners) given = given || o == k;
        check(given);
    }
    return 0;
}
