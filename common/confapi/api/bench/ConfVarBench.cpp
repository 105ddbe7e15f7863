// Cached reads of the configuration variables against a mutex-guarded copy
// of the same values, and a stale read (a refresh from the store) against
// the store calls it makes, made directly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

#include "common/confapi/api/ConfVarBooleanC.h"
#include "common/confapi/api/ConfVarInt32C.h"
#include "common/confapi/api/ConfVarStringC.h"
#include "common/confapi/api/ConfigurationI.h"

namespace {

StringC text(const char* s) { return StringC(s, StringC::CC_UTF8); }
const StringC& commonKey() {
    static const StringC s_key = text("SOFTWARE\\Corvane Corp\\Corvane\\Common");
    return s_key;
}

// The two hives over INI files in a temporary directory, made once.
ConfRegistryI* attachedStore() {
    static ConfRegistryI* const s_store = [] {
        char dir[] = "/tmp/confvar_bench_XXXXXX";
        const std::string base = mkdtemp(dir);
        std::ofstream(base + "/m.ini") << "[Corvane\\Common]\nName=machine value\nFlag=True\nCount=42\n";
        std::ofstream(base + "/u.ini") << "";
        ConfRegistryI* store = getConfiguration(1)->registry();
        (void)store->AddIniFile(text((base + "/m.ini").c_str()), text("HKLM"), text("Software\\Corvane Corp"));
        (void)store->AddIniFile(text((base + "/u.ini").c_str()), text("HKCU"), text("Software\\Corvane Corp"));
        return store;
    }();
    return s_store;
}

struct VarsT {
    ConfVarC company{nullptr, "SOFTWARE\\Corvane Corp", nullptr, nullptr, 0xD8, true};
    ConfVarC product{&company, "Corvane", nullptr, nullptr, 0xD8, true};
    ConfVarC common{&product, "Common", nullptr, nullptr, 0xD8, false};
    ConfVarStringC name{&common, nullptr, "Name", nullptr, 0xDA, false, nullptr, nullptr, text("")};
    ConfVarBooleanC flag{&common, nullptr, "Flag", nullptr, 0xDA, false, nullptr, nullptr, false};
    ConfVarInt32C count{&common, nullptr, "Count", nullptr, 0xDA, false, nullptr, nullptr, 0, 0, 100};
};

VarsT& vars() {
    attachedStore();
    static VarsT* const s_vars = new VarsT;
    return *s_vars;
}

void BM_CachedGet(benchmark::State& state) {
    VarsT& v = vars();
    for (auto _ : state) {
        StringC s = v.name.get();
        bool b = v.flag.get() != 0;
        int n = v.count.get();
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CachedGet)->Iterations(1000000)->Threads(1)->Threads(4)->UseRealTime();

struct GuardedT {
    std::mutex lock;
    std::string name = "machine value";
    bool flag = true;
    int count = 42;
};

void BM_MutexCopy(benchmark::State& state) {
    static GuardedT g;
    for (auto _ : state) {
        std::string s;
        bool b;
        int n;
        {
            std::lock_guard<std::mutex> hold(g.lock);
            s = g.name;
        }
        {
            std::lock_guard<std::mutex> hold(g.lock);
            b = g.flag;
        }
        {
            std::lock_guard<std::mutex> hold(g.lock);
            n = g.count;
        }
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_MutexCopy)->Iterations(1000000)->Threads(1)->Threads(4)->UseRealTime();

// Every read is stale: the clock moves 6 s per read.
YMDTimeC& benchTime() {
    static YMDTimeC s_time = YMDTimeC(2030, 1, 1, 0, 0, 0, false);
    return s_time;
}
YMDTimeC movingNow() {
    benchTime() += IntervalC(6 * c_ticksPerSecond);
    return benchTime();
}

void BM_StaleGet(benchmark::State& state) {
    VarsT& v = vars();
    ConfVarSetClock(&movingNow);
    for (auto _ : state) {
        StringC s = v.name.get();
        benchmark::DoNotOptimize(s);
    }
    ConfVarSetClock(nullptr);
}
BENCHMARK(BM_StaleGet);

void BM_DirectStoreCalls(benchmark::State& state) {
    ConfRegistryI* store = attachedStore();
    for (auto _ : state) {
        const StringC name = text("Name");
        (void)store->ExistsBytes(HKEY_CURRENT_USER, commonKey(), name, nullptr, 0);
        (void)store->ExistsBytes(HKEY_LOCAL_MACHINE, commonKey(), name, nullptr, 0);
        StringC value;
        (void)store->ReadString(HKEY_LOCAL_MACHINE, commonKey(), name, &value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DirectStoreCalls);

}  // namespace

BENCHMARK_MAIN();
