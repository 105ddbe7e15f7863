// A file copy through LocalDirC (the copy engine in 16 KiB pieces, the
// temporary file fsynced and renamed) against cp followed by sync of the
// copy, in one run. The size in MiB comes from NETLIB_COPY_MB (default 64,
// so CI builds and quick runs stay light; the README figure uses 1024).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/netlib/LocalDirC.h"
#include "common/netlib/StreamRegistryC.h"

extern char** environ;

namespace {

size_t copyBytes() {
    const char* mb = getenv("NETLIB_COPY_MB");
    const long n = mb != nullptr ? atol(mb) : 64;
    return static_cast<size_t>(n > 0 ? n : 64) << 20;
}

// The scratch folder with the source file, removed at exit.
struct ScratchT {
    ~ScratchT() {
        if (path.empty()) return;
        unlink(path.c_str());
        rmdir(path.substr(0, path.rfind('/')).c_str());
    }
    std::string path;
};

// Made once per process.
const std::string& sourceFile() {
    static ScratchT scratch;
    std::string& path = scratch.path;
    if (!path.empty()) return path;
    char dir[] = "/var/tmp/netlib_copy_XXXXXX";
    if (mkdtemp(dir) == nullptr) abort();
    path = std::string(dir) + "/src";
    FILE* f = fopen(path.c_str(), "wb");
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
    for (size_t done = 0; done < copyBytes(); done += block.size()) {
        if (fwrite(block.data(), 1, block.size(), f) != block.size()) abort();
    }
    if (fclose(f) != 0) abort();
    return path;
}

int run(const std::vector<const char*>& argv) {
    pid_t pid;
    std::vector<char*> args;
    for (const char* a : argv) args.push_back(const_cast<char*>(a));
    args.push_back(nullptr);
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_LocalDirCopy(benchmark::State& state) {
    const std::string src = sourceFile();
    const std::string dst = src + ".ours";
    StreamRegistryC::Initialise(0, nullptr);
    LocalDirC dir("file:///");
    for (auto _ : state) {
        if (dir.CopyFile(src.c_str(), dst.c_str()) != 0) state.SkipWithError("copy failed");
    }
    StreamRegistryC::Terminate();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * copyBytes()));
    unlink(dst.c_str());
}

void BM_CpThenSync(benchmark::State& state) {
    const std::string src = sourceFile();
    const std::string dst = src + ".cp";
    for (auto _ : state) {
        if (run({"cp", src.c_str(), dst.c_str()}) != 0 || run({"sync", dst.c_str()}) != 0) {
            state.SkipWithError("cp or sync failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * copyBytes()));
    unlink(dst.c_str());
}

BENCHMARK(BM_LocalDirCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CpThenSync)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
