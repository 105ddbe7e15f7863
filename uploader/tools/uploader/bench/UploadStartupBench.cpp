// The upload library's start-up costs: loading it and finding its entry
// points (against loading libcurl), its set-up, loading the upload
// preferences, loading 3 and 100 upload locations and resolving the
// Inventory rule on one of them (compared with Python's configparser reading
// the same INI text).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfigurationI.h"
#include "envlib/env_EnvironmentC.h"
#include "lkilib/LkiResolvedLocationC.h"
#include "lkilib/LkiServerManagerC.h"
#include "sxklib/SXContextC.h"
#include "uploader/upllib/UplDoUpload.h"
#include "uploader/upllib/UplPreferencesC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// A configuration of n upload locations and the Inventory rule.
std::string configuration(int p_Locations) {
    std::string ini = "[Corvane\\Common]\nUploadRetries=1\nMaxUploadDelay=0\n[Corvane\\Common\\Rules]\n"
                      "Inventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n";
    for (int i = 0; i < p_Locations; ++i) {
        const std::string n = std::to_string(i);
        ini += "[Corvane\\Common\\UploadSettings\\Server" + n + "]\nProtocol=http\nHost=host" + n +
               ".example.com\nPort=80\nDirectory=/upload\nPriority=" + std::to_string(10 * (i + 1)) + "\n";
    }
    return ini;
}

class StoreT {
public:
    explicit StoreT(int p_Locations) {
        const std::string path = m_dir.file("store.ini");
        cmntest::writeFile(path, configuration(p_Locations));
        getConfiguration(1)->registry()->AddIniFile(StringC(path.c_str(), StringC::CC_SYS8),
                                                    ascii("HKEY_LOCAL_MACHINE"), ascii("Software\\Corvane Corp"));
        setenv("CORVANECONFIGINI", path.c_str(), 1);
    }

private:
    cmntest::TempDirT m_dir;
};

// A first load happens once per process (libkestrel stays loaded), so each
// iteration loads in a child of its own; both libraries pay the same fork.
template <class LoadT>
void loadInChild(benchmark::State& state, LoadT p_Load) {
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) _exit(p_Load() ? 0 : 1);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the load failed");
            return;
        }
    }
}

void BM_LoadKestrel(benchmark::State& state) {
    loadInChild(state, [] {
        void* library = dlopen(BENCH_KESTREL, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return false;
        const bool found = dlsym(library, "UplUploadWithContext") != nullptr && dlsym(library, "UplUpload") != nullptr;
        UplInitialize();
        return found;
    });
}
BENCHMARK(BM_LoadKestrel);

void BM_LoadCurl(benchmark::State& state) {
    loadInChild(state, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr && dlsym(library, "curl_easy_init") != nullptr;
    });
}
BENCHMARK(BM_LoadCurl);

void BM_LoadPreferences(benchmark::State& state) {
    StoreT store(3);
    for (auto _ : state) {
        env_EnvironmentC environment;
        SXContextC::Current().SetEnv(environment);
        benchmark::DoNotOptimize(UplPreferencesC().LoadPreferences(0, nullptr));
    }
}
BENCHMARK(BM_LoadPreferences);

void BM_LoadUploadLocations(benchmark::State& state) {
    StoreT store(static_cast<int>(state.range(0)));
    env_EnvironmentC environment;
    SXContextC::Current().SetEnv(environment);
    for (auto _ : state) {
        LkiServerManagerC manager;
        benchmark::DoNotOptimize(manager.LoadUploadServers());
    }
}
BENCHMARK(BM_LoadUploadLocations)->Arg(3)->Arg(100);

void BM_ResolveInventoryRule(benchmark::State& state) {
    StoreT store(3);
    env_EnvironmentC environment;
    SXContextC::Current().SetEnv(environment);
    LkiServerManagerC manager;
    manager.LoadUploadServers();
    const StringC rule = ascii("$(ServerLocation)/Inventories/$(MachineId).sxi");
    for (auto _ : state) {
        LkiResolvedLocationC* resolved = manager.ResolveUrlFromPath(rule, nullptr);
        benchmark::DoNotOptimize(resolved);
        manager.FreeResolvedUrl(resolved);
    }
}
BENCHMARK(BM_ResolveInventoryRule);

}  // namespace

BENCHMARK_MAIN();
