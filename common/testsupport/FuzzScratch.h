// A scratch folder of a fuzz target's own below /tmp, made on first use and
// removed with all it holds when the process exits normally (a bounded
// libFuzzer run ends with exit(), which runs the handler).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

inline void removeFuzzScratch();

inline const std::string& fuzzScratchFolder() {
    // Never freed: the clean-up at exit still reads it.
    static const std::string* s_dir = [] {
        char pattern[] = "/tmp/agent_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) abort();
        const std::string* dir = new std::string(made);
        std::atexit(removeFuzzScratch);
        return dir;
    }();
    return *s_dir;
}

inline void removeFuzzScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(fuzzScratchFolder(), ignored);
}

}  // namespace testsupport
