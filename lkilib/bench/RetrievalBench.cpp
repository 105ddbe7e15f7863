// Retrieval against the usual tools, in one run: a 512 MB gzip stream
// inflated by lki_FileWriterC in 16 KB blocks into a file, against
// `zcat > file`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lkilib/lki_FileWriterC.h"

namespace {

struct InflateSetupT {
    std::string dir;
    std::string gz;
    bool ok = false;
};

// Runs argv with its standard output into p_Out (none: /dev/null); the exit status.
int run(const std::vector<std::string>& argv, const std::string& p_Out = "/dev/null") {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(p_Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || dup2(out, 1) < 0) _exit(126);
        std::vector<char*> a;
        for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        execvp(a[0], a.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 512 MB of log-like text (compresses about 4:1), gzipped once.
InflateSetupT& inflateSetup() {
    static InflateSetupT* s = [] {
        InflateSetupT* t = new InflateSetupT;
        char tmpl[] = "/tmp/lki_bench_XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return t;
        t->dir = tmpl;
        const std::string plain = t->dir + "/plain";
        {
            std::ofstream out(plain, std::ios::binary);
            std::mt19937 gen(1);
            std::string block;
            while (block.size() < (1 << 20)) {
                block += "2026-12-15 21:00:" + std::to_string(gen() % 60) + " host" +
                         std::to_string(gen() % 1000) + " value=" + std::to_string(gen()) + "\n";
            }
            block.resize(1 << 20);
            for (int i = 0; i < 512; ++i) {
                block[gen() % block.size()] = static_cast<char>('a' + gen() % 26);
                out << block;
            }
        }
        t->gz = t->dir + "/data.gz";
        t->ok = run({"gzip", "-6", "-c", plain}, t->gz) == 0;
        unlink(plain.c_str());
        return t;
    }();
    return *s;
}

void BM_WriterInflate512MB(benchmark::State& state) {
    InflateSetupT& s = inflateSetup();
    if (!s.ok) {
        state.SkipWithError("no gzip stream");
        return;
    }
    std::vector<char> block(16 * 1024);
    const std::string out = s.dir + "/writer.out";
    for (auto _ : state) {
        lki_FileWriterC writer(out.c_str(), true, false, nullptr, nullptr, nullptr);
        const int in = open(s.gz.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0 || writer.Open() != STATUS_OK) {
            state.SkipWithError("cannot open");
            return;
        }
        ssize_t n;
        while ((n = read(in, block.data(), block.size())) > 0) {
            if (writer.Write(block.data(), static_cast<int>(n)) < 0) break;
        }
        close(in);
        if (writer.Close() != STATUS_OK || !writer.Success()) {
            state.SkipWithError("inflation failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(512.0 * 1048576 * static_cast<double>(state.iterations())));
}

void BM_ZcatToFile512MB(benchmark::State& state) {
    InflateSetupT& s = inflateSetup();
    if (!s.ok) {
        state.SkipWithError("no gzip stream");
        return;
    }
    const std::string out = s.dir + "/zcat.out";
    for (auto _ : state) {
        if (run({"zcat", s.gz}, out) != 0) {
            state.SkipWithError("zcat failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(512.0 * 1048576 * static_cast<double>(state.iterations())));
}

BENCHMARK(BM_WriterInflate512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZcatToFile512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
