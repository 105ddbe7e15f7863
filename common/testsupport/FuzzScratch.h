// A scratch folder of a fuzz target's own below /tmp, made on first use and
// removed with all it holds when the process exits normally (a bounded
// libFuzzer run ends with exit(), which runs the handler).
#pragma once

#include <fcntl.h>
#include <unistd.h>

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

// The file at p_Path made anew (mode p_Mode when it is created) holding
// exactly the bytes; false when it cannot be.
inline bool writeFuzzFile(const std::string& p_Path, const void* p_Bytes, size_t p_Size,
                          mode_t p_Mode = 0600) {
    const int fd = open(p_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, p_Mode);
    if (fd < 0) return false;
    const bool ok = p_Size == 0 || write(fd, p_Bytes, p_Size) == static_cast<ssize_t>(p_Size);
    close(fd);
    return ok;
}

inline void removeFuzzScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(fuzzScratchFolder(), ignored);
}

}  // namespace testsupport
