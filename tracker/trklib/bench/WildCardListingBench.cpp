// The wildcard directory listing over /usr against find(1) picking the same
// directories with -mindepth/-maxdepth and -ipath, in one run. The pattern is
// written in capitals: matching ignores case in every component.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/WildCardDirectoryListingC.h"

extern char** environ;

namespace {

const char c_Pattern[] = "/USR/lib/*/perl*";

// The number of lines find prints; -1 when it cannot run. Started at /usr
// (the whole case-blind pattern) or, with p_Below, at /usr/lib (what a user
// who knows the letter case of the fixed part would write).
long findCount(bool p_Below) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* depth = p_Below ? "2" : "3";
    std::vector<std::string> args = {"/usr/bin/find", p_Below ? "/usr/lib" : "/usr", "-mindepth", depth,
                                     "-maxdepth", depth, "-type", "d", "-ipath", "/usr/lib/*/perl*"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    long lines = 0;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) lines += buf[i] == '\n';
    }
    close(out[0]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid) return -1;
    return lines;
}

// A task context with an empty environment: nothing is logged.
void setUp() {
    static env_EnvironmentC* s_env = [] {
        env_EnvironmentC* env = new env_EnvironmentC();
        SXContextC::Current().SetEnv(*env);
        return env;
    }();
    (void)s_env;
}

void BM_WildCardListing(benchmark::State& state) {
    setUp();
    size_t found = 0;
    for (auto _ : state) {
        WildCardDirectoryListingC listing;
        listing.listAll(StringC(c_Pattern, StringC::CC_ASCII));
        found = listing.MatchedDirectoryList()->size();
    }
    state.counters["directories"] = static_cast<double>(found);
}
BENCHMARK(BM_WildCardListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindReference(benchmark::State& state) {
    long found = 0;
    for (auto _ : state) found = findCount(state.range(0) != 0);
    state.counters["directories"] = static_cast<double>(found);
}
BENCHMARK(BM_FindReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
