// Large input files for the benchmarks, made once per run in a temporary
// directory and removed at exit.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace cmnbench {

// Megabytes from the environment variable, or the default.
inline size_t megabytes(const char* variable, size_t fallback) {
    const char* value = getenv(variable);
    return value != nullptr && atol(value) > 0 ? static_cast<size_t>(atol(value)) : fallback;
}

class BenchDirT {
public:
    static BenchDirT& get() {
        static BenchDirT dir;
        return dir;
    }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    ~BenchDirT() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

private:
    BenchDirT() {
        char pattern[] = "/tmp/cmn_bench_XXXXXX";
        m_path = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    }
    std::string m_path;
};

// Writes a file of about mb megabytes built from pieces made by piece(gen).
template <typename PieceT>
std::string makeFile(const std::string& name, size_t mb, PieceT piece) {
    std::string path = BenchDirT::get().file(name);
    if (std::filesystem::exists(path)) return path;
    FILE* out = fopen(path.c_str(), "we");
    std::mt19937 gen(1);
    size_t target = mb << 20;
    for (size_t written = 0; out != nullptr && written < target;) {
        std::string text = piece(gen);
        written += fwrite(text.data(), 1, text.size(), out);
    }
    if (out != nullptr) fclose(out);
    return path;
}

// Runs a shell command; false when it did not succeed.
inline bool run(const std::string& command) { return system(command.c_str()) == 0; }

}  // namespace cmnbench
