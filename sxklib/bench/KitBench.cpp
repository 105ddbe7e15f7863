// The kit side by side with the system's tools: path expansion of
// index-like lines against envsubst, and a walk of /usr with the file-tree
// iterator against find.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "sxklib/sxk_FileIteratorC.h"
#include "sxklib/sxk_VariableListC.h"

namespace {

constexpr int c_nVariables = 600;
constexpr int c_nLines = 100000;

std::string name(int i) { return "IndexVar" + std::to_string(i); }
std::string value(int i) { return "/opt/product/component" + std::to_string(i); }

// Line i refers to two of the variables and carries the %% and $$ escapes;
// with braces the references are written ${...} and the escapes as what they
// give.
std::string line(int i, bool braces) {
    const std::string a = name(i % c_nVariables);
    const std::string b = name((i * 7 + 3) % c_nVariables);
    if (braces) return "F ${" + a + "}/lib/${" + b + "}/file" + std::to_string(i) + "%.so $1";
    return "F $(" + a + ")/lib/$(" + b + ")/file" + std::to_string(i) + "%%.so $$1";
}

// The context environment holds the variables (made once).
void setUpContext() {
    static bool s_done = [] {
        static env_EnvironmentC s_env;
        for (int i = 0; i < c_nVariables; ++i) {
            s_env.SetIfNotFixed(StringC(name(i).c_str(), StringC::CC_ASCII),
                                StringC(value(i).c_str(), StringC::CC_ASCII));
        }
        SXContextC::Current().SetEnv(s_env);
        return true;
    }();
    (void)s_done;
}

void BM_ExpandPathLines(benchmark::State& state) {
    setUpContext();
    std::vector<std::string> lines;
    for (int i = 0; i < c_nLines; ++i) lines.push_back(line(i, false));
    sxk_VariableListC list;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string& l : lines) {
            std::unique_ptr<char[]> out(list.ExpandPath(l.c_str(), false, nullptr, false));
            bytes += strlen(out.get());
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// envsubst with the values exported, the braced lines on its input and its
// output counted by the parent.
void BM_EnvsubstLines(benchmark::State& state) {
    char input[] = "/tmp/kit_bench_XXXXXX";
    const int fd = mkstemp(input);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::string text;
    for (int i = 0; i < c_nLines; ++i) text += line(i, true) + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    std::vector<std::string> env;
    for (int i = 0; i < c_nVariables; ++i) env.push_back(name(i) + "=" + value(i));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    size_t bytes = 0;
    for (auto _ : state) {
        if (!written) break;
        int out[2];
        if (pipe(out) != 0) break;
        const pid_t pid = fork();
        if (pid == 0) {
            const int in = open(input, O_RDONLY);
            if (in < 0 || dup2(in, 0) < 0 || dup2(out[1], 1) < 0) _exit(97);
            close(out[0]);
            char* argv[] = {const_cast<char*>("/usr/bin/envsubst"), nullptr};
            execve(argv[0], argv, envp.data());
            _exit(98);
        }
        close(out[1]);
        bytes = 0;
        char buf[65536];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) bytes += static_cast<size_t>(n);
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("envsubst failed (gettext-base installed?)");
            break;
        }
    }
    unlink(input);
    // envsubst's output has one newline per line that the expansion lacks.
    state.counters["bytes"] = static_cast<double>(bytes - c_nLines);
}

void BM_WalkUsrFind(benchmark::State& state) {
    long long entries = 0;
    for (auto _ : state) {
        FILE* p = popen("find /usr 2>/dev/null | wc -l", "r");
        if (p == nullptr || fscanf(p, "%lld", &entries) != 1) entries = -1;
        if (p != nullptr) pclose(p);
    }
    state.counters["entries"] = static_cast<double>(entries);
}

// Every entry the iterator reports except the ".." of each directory, which
// find does not list, and with /usr itself, which find does.
void BM_WalkUsrFileIterator(benchmark::State& state) {
    long long entries = 0;
    for (auto _ : state) {
        entries = 1;
        sxk_FileIteratorC it("/usr", true, false);
        for (it.First(); !it.IsDone(); it.Next()) {
            if (it.CurrentNode() == sxk_FileIteratorC::CURRENTNODE_ISFILE) {
                ++entries;
            } else {
                const char* dir = it.CurrentDirectory();
                const size_t n = dir != nullptr ? strlen(dir) : 0;
                if (n < 2 || strcmp(dir + n - 2, "..") != 0) ++entries;
            }
        }
    }
    state.counters["entries"] = static_cast<double>(entries);
}

}  // namespace

BENCHMARK(BM_ExpandPathLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EnvsubstLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkUsrFind)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkUsrFileIterator)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
