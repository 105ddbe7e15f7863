// Retrieval against the usual tools, in one run: a 512 MB gzip stream
// inflated by lki_FileWriterC in 16 KB blocks into a file, against
// `zcat > file`; a 512 MB download from nginx on loopback through
// RetrieveFromURL, against `curl -o` and `sync` of the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/testsupport/servers/NginxC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "lkilib/lki_FileWriterC.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_StringManagerC.h"
#include "sxklib/SXContextC.h"

namespace {

// The setups are destroyed at exit: the folders (a gigabyte or more) are
// removed and nginx is stopped.
void removeFolder(const std::string& p_Dir) {
    std::error_code ignored;
    if (!p_Dir.empty()) std::filesystem::remove_all(p_Dir, ignored);
}

struct InflateSetupT {
    ~InflateSetupT() { removeFolder(dir); }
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
    static std::unique_ptr<InflateSetupT> s = [] {
        auto t = std::make_unique<InflateSetupT>();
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

// A manager with only a credential request and a string manager.
class QuietManagerC : public ngi_InteractionManagerI {
public:
    ngi_InteractionI* ObtainObject(unsigned long p_Id) override {
        return p_Id == ngi_AuthRequestInteractionI::ClassId() ? &m_auth : nullptr;
    }
    void ReleaseObject(ngi_InteractionI*) override {}
    ngi_ImageInteractionI* ObtainImageInteraction(ngi_ImageTypeT) override { return nullptr; }
    void ReleaseImageInteraction(ngi_ImageTypeT) override {}
    ngi_StringManagerI* ObtainStringManager() override { return &m_strings; }
    void ReleaseStringManager() override {}
    void Flush() override {}
    ngi_UserInteractionLevelT GetInteractionLevel() override { return UI_LEVEL_DEFAULT; }
    void ProcessMessage(void*) override {}

    ngi_StringManagerC m_strings;
    ngi_AuthRequestInteractionI m_auth{nullptr, nullptr};
};

struct DownloadSetupT {
    ~DownloadSetupT() { removeFolder(dir); }
    testsupport::NginxC web;
    std::string dir;
    bool ok = false;
};

DownloadSetupT& downloadSetup() {
    static std::unique_ptr<DownloadSetupT> s = [] {
        auto t = std::make_unique<DownloadSetupT>();
        char tmpl[] = "/tmp/lki_bench_dl_XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return t;
        t->dir = tmpl;
        {
            std::ofstream out(t->web.Root() + "/big.bin", std::ios::binary);
            std::string block(1 << 20, '\0');
            for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
            for (int i = 0; i < 512; ++i) out << block;
        }
        testsupport::NginxOptionsT o;
        o.dav = false;
        t->ok = t->web.Start(o);
        static env_EnvironmentC* env = new env_EnvironmentC();
        env->Get(env_EnvOptsC(StringC("LogLevel", StringC::CC_ASCII), 0)).Set(StringC("", StringC::CC_ASCII));
        SXContextC::Current().SetEnv(*env);
        lki_FileRetrieverC::Initialize();
        return t;
    }();
    return *s;
}

double secondsOf(const std::function<bool()>& p_Run, bool* p_Ok) {
    const auto start = std::chrono::steady_clock::now();
    *p_Ok = p_Run() && *p_Ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration downloads the file once through RetrieveFromURL (which
// forces the file to disk before its rename) and once with `curl -o` followed
// by `sync` of the file (the same durability), one after the other, the
// first of the two alternating. The
// counters give both throughputs and their ratio (ours / curl); the
// iteration time is that of both.
void BM_RetrieveAgainstCurlSync512MB(benchmark::State& state) {
    DownloadSetupT& s = downloadSetup();
    if (!s.ok) {
        state.SkipWithError("nginx did not start");
        return;
    }
    QuietManagerC manager;
    lki_FileRetrieverC retriever(&manager);
    const std::string url = s.web.Url("/big.bin");
    const std::string ours = s.dir + "/retrieved.bin";
    const std::string theirs = s.dir + "/curl.bin";
    double oursSeconds = 0;
    double curlSeconds = 0;
    bool ok = true;
    auto retrieve = [&] {
        return retriever.RetrieveFromURL(url.c_str(), ours.c_str(), nullptr, lki_FileRetrieverProgressInfoT()) ==
               FIL_RET_SUCCESS;
    };
    auto curl = [&] { return run({"curl", "-s", "-f", "-o", theirs, url}) == 0 && run({"sync", theirs}) == 0; };
    bool oursFirst = true;
    for (auto _ : state) {
        // Both write a new file (removing the last one's blocks is not
        // timed), and the one that goes first alternates.
        unlink(ours.c_str());
        unlink(theirs.c_str());
        sync();
        if (oursFirst) oursSeconds += secondsOf(retrieve, &ok);
        curlSeconds += secondsOf(curl, &ok);
        if (!oursFirst) oursSeconds += secondsOf(retrieve, &ok);
        oursFirst = !oursFirst;
        if (!ok) {
            state.SkipWithError("a download failed");
            return;
        }
    }
    const double megabytes = 512.0 * static_cast<double>(state.iterations());
    state.counters["ours_MBps"] = megabytes / oursSeconds;
    state.counters["curl_sync_MBps"] = megabytes / curlSeconds;
    state.counters["ratio"] = curlSeconds / oursSeconds;
}

BENCHMARK(BM_WriterInflate512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZcatToFile512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RetrieveAgainstCurlSync512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

}  // namespace
BENCHMARK_MAIN();
