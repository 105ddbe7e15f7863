// Starting short child programs and catching large output through ProcessC,
// beside posix_spawn with a blocking waitpid doing the same.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/process/MemoryStreamC.h"
#include "common/process/ProcessC.h"

extern char** environ;

namespace {

constexpr int c_shortRuns = 200;
constexpr const char* c_outputBytes = "104857600";  // 100 MB

std::vector<std::string> trueCommand() { return {"/bin/true"}; }
std::vector<std::string> outputCommand() {
    return {"/usr/bin/head", "-c", c_outputBytes, "/dev/zero"};
}

// One run as the inventory does it; the bytes caught.
size_t runProcess(const std::vector<std::string>& args) {
    CommandLineC line(StringC(), CommandLineC::Default);
    for (const std::string& a : args) line.AddArg(StringC(a.c_str(), StringC::CC_UTF8));
    MemoryStreamC out(1024);
    ProcessC process;
    process.SetCommandLine(line);
    (void)process.StdIn().Close();
    (void)process.StdOut().Redirect(&out);
    (void)process.StdErr().Close();
    unsigned long code = 1;
    if (process.Create(false) != 0 || process.Wait(nullptr, nullptr, MillisecondsC(1000)) != 0 ||
        process.GetExitCode(&code) != 0 || code != 0) {
        return static_cast<size_t>(-1);
    }
    size_t length = 0;
    (void)out.getBuffer(&length);
    return length;
}

size_t runSpawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return static_cast<size_t>(-1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string caught;
    char chunk[65536];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
        caught.append(chunk, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || status != 0) return static_cast<size_t>(-1);
    return caught.size();
}

template <size_t (*Run)(const std::vector<std::string>&)>
void shortRuns(benchmark::State& state) {
    const std::vector<std::string> args = trueCommand();
    for (auto _ : state) {
        for (int i = 0; i < c_shortRuns; ++i) {
            if (Run(args) != 0) state.SkipWithError("run failed");
        }
    }
}

template <size_t (*Run)(const std::vector<std::string>&)>
void largeOutput(benchmark::State& state) {
    const std::vector<std::string> args = outputCommand();
    for (auto _ : state) {
        if (Run(args) != 104857600u) state.SkipWithError("output lost");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 104857600);
}

void BM_ProcessC_200xTrue(benchmark::State& state) { shortRuns<runProcess>(state); }
void BM_PosixSpawn_200xTrue(benchmark::State& state) { shortRuns<runSpawn>(state); }
void BM_ProcessC_100MBOutput(benchmark::State& state) { largeOutput<runProcess>(state); }
void BM_PosixSpawn_100MBOutput(benchmark::State& state) { largeOutput<runSpawn>(state); }

BENCHMARK(BM_ProcessC_200xTrue)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PosixSpawn_200xTrue)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProcessC_100MBOutput)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PosixSpawn_100MBOutput)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
