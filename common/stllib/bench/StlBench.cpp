// stl_ containers against the standard library: a map of 100k keys and
// 1 MB of appends to a string.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/stllib/stl_MapC.h"
#include "common/stllib/stl_StringC.h"

namespace {

const int c_mapKeys = 100000;
const size_t c_appendBytes = 1 << 20;

// Keys and items are the integers themselves, carried in the pointers.
class IntKeyMapC : public stl_MapC {
  public:
    IntKeyMapC() : stl_MapC(nullptr, nullptr) {}
    int Compare(void* a, void* b) override {
        intptr_t x = reinterpret_cast<intptr_t>(a);
        intptr_t y = reinterpret_cast<intptr_t>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
};

std::vector<intptr_t> shuffledKeys(int count) {
    std::vector<intptr_t> keys(count);
    std::iota(keys.begin(), keys.end(), 1);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

void BM_StlMapInsert(benchmark::State& state) {
    const std::vector<intptr_t> keys = shuffledKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        IntKeyMapC map;
        for (intptr_t k : keys) {
            map.insert(reinterpret_cast<void*>(k), reinterpret_cast<void*>(k));
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdMapInsert(benchmark::State& state) {
    const std::vector<intptr_t> keys = shuffledKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::map<intptr_t, intptr_t> map;
        for (intptr_t k : keys) map.emplace(k, k);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 1 MB in appends of range(0) bytes, then one flat copy.
void BM_StlStringAppend(benchmark::State& state) {
    const std::string piece(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        stl_StringC s;
        for (size_t done = 0; done < c_appendBytes; done += piece.size()) s.append(piece.c_str());
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c_appendBytes));
}

void BM_StdStringAppend(benchmark::State& state) {
    const std::string piece(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        std::string s;
        for (size_t done = 0; done < c_appendBytes; done += piece.size()) s.append(piece);
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c_appendBytes));
}

}  // namespace

// Sorted unique insertion scans the list, so the 100k-key map is quadratic:
// one iteration is enough to measure it.
BENCHMARK(BM_StlMapInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StlMapInsert)->Arg(c_mapKeys)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMapInsert)->Arg(1000)->Arg(10000)->Arg(c_mapKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StlStringAppend)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStringAppend)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
