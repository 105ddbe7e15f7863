// Helpers of the tracker benchmarks: one measurement in a forked child (so
// each side's peak memory is its own), stage clocks, and the inventory both
// sides build: Package elements with Property children and Content elements
// with an Instance child, as a machine inventory holds them.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace trkbench {

// The stages of one measurement in milliseconds, and the child's peak RSS.
struct StagesT {
    std::vector<double> m_Ms;
    long m_PeakKb = 0;
    bool m_Ok = false;
};

class ClockT {
public:
    ClockT() : m_Start(std::chrono::steady_clock::now()) {}
    // Milliseconds since the last lap.
    double lap() {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - m_Start).count();
        m_Start = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point m_Start;
};

// Runs work in a child; work fills the stage times and answers success.
inline StagesT inChild(const std::function<bool(std::vector<double>&)>& work) {
    StagesT out;
    int fds[2];
    if (::pipe(fds) != 0) return out;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::vector<double> ms;
        const bool ok = work(ms);
        const size_t n = ms.size();
        (void)!::write(fds[1], &n, sizeof n);
        if (n > 0) (void)!::write(fds[1], ms.data(), n * sizeof(double));
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    size_t n = 0;
    if (pid > 0 && ::read(fds[0], &n, sizeof n) == sizeof n && n < 64) {
        out.m_Ms.resize(n);
        if (n > 0) (void)!::read(fds[0], out.m_Ms.data(), n * sizeof(double));
    }
    ::close(fds[0]);
    int status = 0;
    struct rusage usage = {};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        out.m_PeakKb = usage.ru_maxrss;
        out.m_Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && out.m_Ms.size() == n;
    }
    return out;
}

// Reports one measurement: manual time (the sum of the stages), each stage
// and the peak memory as counters.
inline void report(benchmark::State& state, const StagesT& s, const std::vector<const char*>& names) {
    if (!s.m_Ok) {
        state.SkipWithError("the measurement failed");
        return;
    }
    double total = 0;
    for (size_t i = 0; i < s.m_Ms.size() && i < names.size(); ++i) {
        state.counters[names[i]] = s.m_Ms[i];
        total += s.m_Ms[i];
    }
    state.counters["peak_MB"] = static_cast<double>(s.m_PeakKb) / 1024.0;
    state.SetIterationTime(total / 1000.0);
}

// The i-th element of the generated inventory: every fifth a Content, the
// others Packages. version picks the package's Version (a changed package
// carries another).
struct ElementT {
    bool m_Content;
    std::string m_Name;
    std::string m_Version;
    std::string m_Size;
};

inline ElementT element(int i, int changeEvery) {
    const std::string n = std::to_string(i);
    if (i % 5 == 4) return {true, "/usr/lib/x86_64-linux-gnu/libexample-" + n + ".so.1", "", std::to_string(i * 37 % 100000)};
    const bool changed = changeEvery > 0 && i % changeEvery == 0;
    return {false, "libexample-" + n, changed ? "2.0." + n + "-1" : "1." + std::to_string(i % 50) + ".3-1", ""};
}

// Elements that make about 50 MB of XML.
constexpr int c_Elements50MB = 190000;

}  // namespace trkbench
