// The environment against a std::map with a case-insensitive comparator:
// 600 variables, 100,000 lookups spelt in another letter case (Exists, then
// Get), and 1,000 pushes and pops of a task context holding them.
#include <benchmark/benchmark.h>

#include <strings.h>

#include <map>
#include <string>
#include <vector>

#include "envlib/env_EnvironmentC.h"
#include "envlib/env_Names.h"
#include "sxklib/SXContextC.h"

namespace {

// The list of names is padded up to this size, never cut down to it.
constexpr int c_nVariables = 600;
constexpr int c_nLookups = 100000;
constexpr int c_nPushes = 1000;

// Names that differ only in letter case compare as 0 both ways, so the map takes "Path" and "PATH"
// as one key.
struct CaseLessT {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};
typedef std::map<std::string, std::string, CaseLessT> RefMapT;

// The byte count goes with the pointer, so the copy does not rest on a terminator. It is made
// before utf8Release gives the buffer back.
std::string utf8(const StringC& s) {
    const UTF8T* p = s.utf8();
    std::string out(reinterpret_cast<const char*>(p), s.utf8Bytes());
    s.utf8Release(p);
    return out;
}

// The real preference names, then made-up ones up to 600.
const std::vector<std::string>& names() {
    // Built once, at the first call. The benchmarks make that call while setting up, ahead of
    // their timed loops.
    static std::vector<std::string> out = [] {
        std::vector<std::string> v;
        for (const StringC* const* list : {c_asEnvList, c_asRebootEnvList, c_asSecurityEnvList,
                                           c_asReadOnlyEnvList}) {
            for (size_t i = 0; list[i] != nullptr; ++i) v.push_back(utf8(*list[i]));
        }
        // The list's size ends the loop, while i only numbers the made-up names: after 40 real
        // names, i would run from 0 to 559.
        for (int i = 0; static_cast<int>(v.size()) < c_nVariables; ++i) {
            v.push_back("MachinePreference" + std::to_string(i) + "Directory");
        }
        return v;
    }();
    return out;
}

// Each name with its letters' case flipped.
std::string flipped(std::string s) {
    // Only ASCII letters change, by the 32 between the cases: 'a' (97) becomes 'A' (65). Digits
    // and other bytes stay as they are.
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return s;
}

StringC text(const std::string& s) { return StringC(s.c_str(), StringC::CC_UTF8); }

void fill(env_EnvironmentC& env) {
    for (const std::string& n : names()) {
        env.Get(env_EnvOptsC(text(n), 0)).Set(text("/opt/corvane/" + n));
    }
}

void BM_EnvLookup(benchmark::State& state) {
    env_EnvironmentC env;
    fill(env);
    std::vector<env_EnvOptsC> queries;
    // The flipped names are converted before timing starts, so the loop measures look-ups and not
    // the making of queries.
    for (const std::string& n : names()) queries.emplace_back(text(flipped(n)), 0);
    for (auto _ : state) {
        size_t found = 0;
        for (int i = 0; i < c_nLookups; ++i) {
            // Goes round the queries in order: with 600 of them, 100,000 look-ups make 166 full
            // rounds and 400 more.
            const env_EnvOptsC& q = queries[i % queries.size()];
            if (env.Exists(q)) {
                StringC v = env.Get(q).Get();
                found += v.length();
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_EnvLookup)->Unit(benchmark::kMillisecond);

void BM_RefMapLookup(benchmark::State& state) {
    RefMapT map;
    for (const std::string& n : names()) map[n] = "/opt/corvane/" + n;
    std::vector<std::string> queries;
    for (const std::string& n : names()) queries.push_back(flipped(n));
    for (auto _ : state) {
        size_t found = 0;
        for (int i = 0; i < c_nLookups; ++i) {
            const std::string& q = queries[i % queries.size()];
            if (map.count(q) != 0) {
                // Searches a second time and copies the text, to match the Exists, Get and StringC
                // result of the other side.
                std::string v = map.find(q)->second;
                found += v.size();
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RefMapLookup)->Unit(benchmark::kMillisecond);

void BM_EnvPushPop(benchmark::State& state) {
    env_EnvironmentC env;
    fill(env);
    // The reference is taken once, so Push and Pop reach the same object whatever Current()
    // answers between them.
    SXContextC& root = SXContextC::Current();
    root.SetEnv(env);
    for (auto _ : state) {
        for (int i = 0; i < c_nPushes; ++i) {
            root.Push();
            benchmark::DoNotOptimize(&SXContextC::Current());
            root.Pop();
        }
    }
}
BENCHMARK(BM_EnvPushPop)->Unit(benchmark::kMillisecond);

void BM_RefMapCopy(benchmark::State& state) {
    RefMapT map;
    for (const std::string& n : names()) map[n] = "/opt/corvane/" + n;
    for (auto _ : state) {
        for (int i = 0; i < c_nPushes; ++i) {
            // Copies and frees the whole map, the plain way to give a task its own variables; one
            // iteration's time covers all c_nPushes copies.
            RefMapT* copy = new RefMapT(map);
            benchmark::DoNotOptimize(copy);
            delete copy;
        }
    }
}
BENCHMARK(BM_RefMapCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
