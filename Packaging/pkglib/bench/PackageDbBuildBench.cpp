// The package database build over this machine's dpkg database, beside the
// reference builds of ReferencePackageDb.h (the plain one, which adds the
// listed paths only, and the one that also resolves folders and so writes
// the same file), interleaved: each build runs in a child of its own,
// which reports its wall time and its peak resident memory above what it
// held before the build. Counters: the medians, and ours over each
// reference's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Packaging/pkglib/PackageDbC.h"
#include "Packaging/pkglib/bench/ReferencePackageDb.h"
#include "common/cmnlib/tests/ForkChild.h"

namespace {

struct FigureT {
    double m_Seconds;
    long m_PeakKb;  // peak resident memory above the build's start
};

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, std::strlen(field), field) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

// Runs build in a child: its figure, or a negative time on failure.
template <typename BuildT>
FigureT inChild(BuildT build) {
    int fds[2];
    FigureT figure = {-1, -1};
    if (pipe(fds) != 0) return figure;
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The peak starts again from what the child holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKb("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        const bool ok = build();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        FigureT mine = {ok ? seconds : -1, statusKb("VmHWM:") - before};
        const bool sent = write(fds[1], &mine, sizeof mine) == static_cast<ssize_t>(sizeof mine);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0 && read(fds[0], &figure, sizeof figure) != static_cast<ssize_t>(sizeof figure)) figure.m_Seconds = -1;
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return figure;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct SeriesT {
    const char* m_Name;
    std::vector<double> m_Seconds;
    std::vector<double> m_Kb;
};

// Compared in pieces: a whole file read here would stay in this process's
// heap and lower the next children's peaks.
bool sameBytes(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    char p[65536], q[65536];
    bool any = false;
    while (x && y) {
        x.read(p, sizeof p);
        y.read(q, sizeof q);
        if (x.gcount() != y.gcount() || std::memcmp(p, q, static_cast<size_t>(x.gcount())) != 0) return false;
        any = any || x.gcount() > 0;
    }
    return any && x.eof() && y.eof();
}

void BM_BuildDpkgAgainstReference(benchmark::State& state) {
    cmntest::TempDirT folder;
    const std::string paths[] = {folder.file("ours.cdb"), folder.file("plain.cdb"), folder.file("resolved.cdb")};
    SeriesT series[] = {{"ours", {}, {}}, {"plain", {}, {}}, {"resolved", {}, {}}};
    auto build = [&](size_t which) {
        return inChild([&] {
            if (which == 0) {
                PackageDbC db(StringC(paths[0].data(), paths[0].size(), StringC::CC_UTF8));
                return db.buildDatabase(StringC("DPKG", StringC::CC_ASCII)) == 0;
            }
            return pkgref::BuilderC(which == 2).build(paths[which]);
        });
    };
    size_t round = 0;
    for (auto _ : state) {
        // The order turns from round to round.
        for (size_t k = 0; k < 3; ++k) {
            const size_t which = (round + k) % 3;
            const FigureT f = build(which);
            if (f.m_Seconds < 0) {
                state.SkipWithError("a build failed");
                return;
            }
            series[which].m_Seconds.push_back(f.m_Seconds);
            series[which].m_Kb.push_back(static_cast<double>(f.m_PeakKb));
        }
        ++round;
    }
    for (const SeriesT& s : series) {
        state.counters[std::string(s.m_Name) + "_ms"] = 1000 * median(s.m_Seconds);
        state.counters[std::string(s.m_Name) + "_peak_kb"] = median(s.m_Kb);
    }
    const double ours = median(series[0].m_Seconds);
    state.counters["ratio_plain"] = ours / median(series[1].m_Seconds);
    state.counters["ratio_resolved"] = ours / median(series[2].m_Seconds);
    state.counters["same_file"] = sameBytes(paths[0], paths[2]) ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_BuildDpkgAgainstReference)->Iterations(9)->Unit(benchmark::kMillisecond);
