// Our code and its reference timed side by side in one run: rounds of the
// same batch of work alternate between the two (the order swapping every
// round), each timed on the calling thread's CPU clock, which counts the
// system calls the thread makes but not the time other programs take the
// processor. The benchmark row shows three counters: "ours" and "ref", the
// median time of one operation, and "ratio", the median of the rounds'
// ratios, so a round slowed by a burst of load counts once, not twice.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace benchkit {

inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline double timed(const std::function<void()>& batch) {
    const double start = threadSeconds();
    batch();
    return threadSeconds() - start;
}

// Runs rounds of ours() and reference(), each doing opsPerBatch operations,
// once per benchmark iteration (register the benchmark with Iterations(1)),
// and sets the counters in seconds per operation.
inline void runPaired(benchmark::State& state, int rounds, double opsPerBatch,
                      const std::function<void()>& ours, const std::function<void()>& reference) {
    std::vector<double> oursTimes;
    std::vector<double> refTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            double a = 0;
            double b = 0;
            if (r % 2 == 0) {
                a = timed(ours);
                b = timed(reference);
            } else {
                b = timed(reference);
                a = timed(ours);
            }
            oursTimes.push_back(a / opsPerBatch);
            refTimes.push_back(b / opsPerBatch);
            ratios.push_back(b > 0 ? a / b : 0);
        }
    }
    state.counters["ours"] = median(oursTimes);
    state.counters["ref"] = median(refTimes);
    state.counters["ratio"] = median(ratios);
}

}  // namespace benchkit
