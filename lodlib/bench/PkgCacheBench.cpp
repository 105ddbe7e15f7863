// The walk of one store of 10,000 packages: lock, Current() of every
// record, unlock; and the same reading each description's title and
// version. The store comes from LOD_BENCH_STORE (as scripts/bench-pkgcache
// makes it), else one is generated in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/sem.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/semlib/UNIXSimpleSemaphoreC.h"

#include "envlib/env_EnvironmentC.h"
#include "lodlib/lod_CachedPackageC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_Text.h"
#include "sxklib/SXContextC.h"

namespace {

const int c_nPackages = 10000;

void generate(const std::string& store) {
    std::filesystem::create_directories(store);
    std::ofstream map(store + "/dir2pkg.xml");
    map << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE CachedPackages>\n\n<CachedPackages Version=\"1.0\">\n";
    for (int i = 1; i <= c_nPackages; ++i) {
        char dir[16];
        snprintf(dir, sizeof dir, "pkg%05d", i);
        map << "\t<Package Name=\"com.example.package" << i << "\" Directory=\"" << dir
            << "\" InstallDate=\"20240102T030405\" PolicyName=\"Policy " << i
            << "\" PolicyGuid=\"{0000-" << i << "}\" PolicyVersion=\"3\" PolicyType=\"Mandatory\""
            << " PackageObjectId=\"oid-" << i << "\" InstallType=\"Silent\" Exclusive=\"False\""
            << " Removable=\"True\" PolicyInstalled=\"True\" Precedence=\"-1\" PolicyPriority=\"-1\"/>\n";
        std::filesystem::create_directories(store + "/" + dir);
        std::ofstream(store + "/" + dir + "/pkg.osd")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n  <!ELEMENT SOFTPKG (TITLE, ABSTRACT)>\n"
               "  <!ATTLIST SOFTPKG NAME CDATA #IMPLIED VERSION CDATA #IMPLIED>\n"
               "  <!ELEMENT TITLE (#PCDATA)>\n  <!ELEMENT ABSTRACT (#PCDATA)>\n]>\n"
            << "<SOFTPKG NAME=\"com.example.package" << i << "\" VERSION=\"1.2." << i << "\"><TITLE>Package "
            << i << "</TITLE><ABSTRACT>" << std::string(1500, 'a') << "</ABSTRACT></SOFTPKG>\n";
    }
    map << "</CachedPackages>\n";
}

const std::string& store();

// The store's semaphore set goes when the process ends, and a generated
// store with it.
void cleanUp() {
    lod_PkgCacheC probe(lod_Text(store()), nullptr, nullptr, lod_Text("Public"));
    const int id = semget(UNIXSimpleSemaphoreC::KeyOf(probe.SemaphoreName()), 0, 0);
    if (id >= 0) semctl(id, 0, IPC_RMID);
    const char* given = getenv("LOD_BENCH_STORE");
    std::error_code ec;
    if (given == nullptr || *given == '\0') std::filesystem::remove_all(std::filesystem::path(store()).parent_path(), ec);
}

const std::string& store() {
    static const std::string s_Store = [] {
        const char* given = getenv("LOD_BENCH_STORE");
        if (given != nullptr && *given != '\0') return std::string(given);
        char name[] = "/tmp/lod_bench_XXXXXX";
        const std::string dir = std::string(mkdtemp(name)) + "/store";
        generate(dir);
        return dir;
    }();
    // Registered after the text is made, so that it runs before the text goes.
    static const bool s_Registered = atexit(&cleanUp) == 0;
    (void)s_Registered;
    return s_Store;
}

env_EnvironmentC& environment() {
    static env_EnvironmentC* s_Env = [] {
        env_EnvironmentC* env = new env_EnvironmentC();
        SXContextC::Current().SetEnv(*env);
        SXContextC::Current().SetStateFlags(0);
        return env;
    }();
    return *s_Env;
}

void BM_LockCurrentUnlock(benchmark::State& state) {
    (void)environment();
    lod_PkgCacheC cache(lod_Text(store()), nullptr, nullptr, lod_Text("Public"));
    for (auto _ : state) {
        long n = 0;
        if (!cache.LockForIteration()) state.SkipWithError("lock refused");
        for (; !cache.IsDone(); cache.Next()) {
            lod_CachedPackageC package = cache.Current();
            benchmark::DoNotOptimize(package.GetPkgName());
            ++n;
        }
        cache.Unlock();
        if (n != c_nPackages && getenv("LOD_BENCH_STORE") == nullptr) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_LockCurrentUnlock)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LockCurrentTitleVersionUnlock(benchmark::State& state) {
    (void)environment();
    lod_PkgCacheC cache(lod_Text(store()), nullptr, nullptr, lod_Text("Public"));
    for (auto _ : state) {
        if (!cache.LockForIteration()) state.SkipWithError("lock refused");
        for (; !cache.IsDone(); cache.Next()) {
            lod_CachedPackageC package = cache.Current();
            benchmark::DoNotOptimize(package.GetPkgTitle());
            benchmark::DoNotOptimize(package.GetPkgVersion());
        }
        cache.Unlock();
    }
}
BENCHMARK(BM_LockCurrentTitleVersionUnlock)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
