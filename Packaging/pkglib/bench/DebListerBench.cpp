// Listing the machine's dpkg packages with their properties through
// DebPackageListerC (the generation probe included), beside dpkg-query run
// with the same format and its output read through a pipe.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Packaging/pkglib/DebPackageListerC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "common/testsupport/StringText.h"

extern char** environ;

namespace {

size_t listWithLister() {
    DebPackageListerC lister(StringC("DPKG", StringC::CC_ASCII));
    lister.m_Flags = PackageListerC::c_Properties;
    if (lister.startEnum() != 0) return 0;
    size_t count = 0;
    PackageInfoC* package = nullptr;
    while (lister.getNext(package) == 0) ++count;
    return count;
}

// dpkg-query with the lister's own format, lines counted as they arrive.
size_t listWithPipe(const std::string& format) {
    std::vector<std::string> args = {"/usr/bin/dpkg-query", "-f", format, "-W"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    size_t lines = 0;
    char chunk[65536];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) {
        for (const char* p = chunk; (p = static_cast<const char*>(
                                         memchr(p, '\n', static_cast<size_t>(chunk + n - p)))) != nullptr;
             ++p) {
            ++lines;
        }
    }
    close(fds[0]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || status != 0) return 0;
    return lines;
}

void BM_DebListerWithProperties(benchmark::State& state) {
    size_t count = 0;
    for (auto _ : state) {
        count = listWithLister();
        if (count == 0) state.SkipWithError("no packages listed");
    }
    state.counters["packages"] = static_cast<double>(count);
}

void BM_DpkgQueryThroughPipe(benchmark::State& state) {
    size_t fields = 0;
    const StringC format = DebPackageListerC::ListFormat(PackageListerC::c_Properties, false, fields);
    const std::string text = testsupport::str(format);
    size_t count = 0;
    for (auto _ : state) {
        count = listWithPipe(text);
        if (count == 0) state.SkipWithError("dpkg-query failed");
    }
    state.counters["rows"] = static_cast<double>(count);
}

}  // namespace

BENCHMARK(BM_DebListerWithProperties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DpkgQueryThroughPipe)->Unit(benchmark::kMillisecond);
