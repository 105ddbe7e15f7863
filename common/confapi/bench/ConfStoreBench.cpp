// The configuration store against Python's configparser: 2,000 reads and
// 200 writes of values in a 2,000-entry INI file, every write saved at
// once (merged into the file, forced to the disk and renamed into place).
// And the enumeration of a key's subkeys, one section each, against the
// same walk over as many sections of which none is below the key.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/confapi/impl/ConfRegistryIniC.h"

namespace {

constexpr int c_sections = 20;
constexpr int c_perSection = 100;
constexpr int c_reads = 2000;
constexpr int c_writes = 200;

StringC text(const std::string& s) { return StringC(s.c_str(), StringC::CC_UTF8); }

class ScratchT {
public:
    ScratchT() {
        const char* tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp != nullptr ? tmp : "/tmp") + "/conf_bench_XXXXXX";
        m_dir = mkdtemp(&tmpl[0]) != nullptr ? tmpl : "/tmp";
    }
    ~ScratchT() {
        const std::string cmd = "rm -rf '" + m_dir + "'";
        if (system(cmd.c_str()) != 0) {
            fprintf(stderr, "could not remove %s\n", m_dir.c_str());
        }
    }
    std::string file(const char* name) const { return m_dir + "/" + name; }

private:
    std::string m_dir;
};

ScratchT& scratch() {
    static ScratchT s_scratch;
    return s_scratch;
}

std::string sectionName(int s) { return "Product\\Section" + std::to_string(s); }
std::string keyName(int k) { return "Key" + std::to_string(k); }

// The 2,000-entry file with comments and blank lines between sections.
std::string writeInput(const char* name) {
    const std::string path = scratch().file(name);
    FILE* out = fopen(path.c_str(), "w");
    for (int s = 0; s < c_sections; ++s) {
        fprintf(out, "; section %d\n[%s]\n", s, sectionName(s).c_str());
        for (int k = 0; k < c_perSection; ++k) {
            fprintf(out, "%s = value %d of section %d\n", keyName(k).c_str(), k, s);
        }
        fprintf(out, "\n");
    }
    fclose(out);
    return path;
}

void BM_StoreReadsAndWrites(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = writeInput("store.ini");
        state.ResumeTiming();
        ConfRegistryIniC store;
        store.AddIniFile(text(path), text("HKLM"), text("Software"));
        StringC value;
        for (int i = 0; i < c_reads; ++i) {
            const int entry = (i * 7) % (c_sections * c_perSection);
            store.ReadString(HKEY_LOCAL_MACHINE,
                             text("Software\\" + sectionName(entry / c_perSection)),
                             text(keyName(entry % c_perSection)), &value);
        }
        for (int i = 0; i < c_writes; ++i) {
            const int entry = (i * 13) % (c_sections * c_perSection);
            if (store.CreateString(HKEY_LOCAL_MACHINE,
                                   text("Software\\" + sectionName(entry / c_perSection)),
                                   text(keyName(entry % c_perSection)),
                                   text("changed " + std::to_string(i))) != 0) {
                state.SkipWithError("write failed");
                return;
            }
        }
    }
}
BENCHMARK(BM_StoreReadsAndWrites)->Unit(benchmark::kMillisecond);

void BM_ConfigparserReadsAndWrites(benchmark::State& state) {
    for (auto _ : state) {
        const std::string path = writeInput("python.ini");
        const std::string cmd = std::string("python3 '") + CONF_BENCH_SCRIPT + "' '" + path +
                                "' " + std::to_string(c_reads) + " " + std::to_string(c_writes);
        FILE* pipe = popen(cmd.c_str(), "r");
        double seconds = -1;
        if (pipe == nullptr || fscanf(pipe, "%lf", &seconds) != 1 || pclose(pipe) != 0 ||
            seconds < 0) {
            state.SkipWithError("python3 configparser run failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ConfigparserReadsAndWrites)->UseManualTime()->Unit(benchmark::kMillisecond);

// A file of count sections: below Corvane\Hardware when children, else
// below Corvane\Other with one more below Corvane\Hardware.
std::string writeSections(const char* name, long count, bool children) {
    const std::string path = scratch().file(name);
    FILE* out = fopen(path.c_str(), "w");
    for (long s = 0; s < count; ++s) {
        fprintf(out, "[Corvane\\%s\\Class%ld]\nprovider=Unix\n", children ? "Hardware" : "Other", s);
    }
    if (!children) fprintf(out, "[Corvane\\Hardware\\Class0]\nprovider=Unix\n");
    fclose(out);
    return path;
}

// Opens Corvane\Hardware of a fresh store over the file (not timed) and
// enumerates its subkeys as RegKeyC::GetAllKeys does.
void enumerateSubkeys(benchmark::State& state, bool children) {
    const std::string path = writeSections(children ? "subkeys.ini" : "unrelated.ini", state.range(0), children);
    const long expected = children ? state.range(0) : 1;
    for (auto _ : state) {
        state.PauseTiming();
        ConfRegistryIniC store;
        ConfRegKeyT key = 0;
        if (store.AddIniFile(text(path), text("HKLM"), text("Software")) != 0 ||
            store.OpenKey(HKEY_LOCAL_MACHINE, text("Software\\Corvane\\Hardware"), 0, &key) != 0) {
            state.SkipWithError("the file could not be attached");
            return;
        }
        state.ResumeTiming();
        StringC name;
        long count = 0;
        while (store.GetEnumeratedKey(key, static_cast<ULongT>(count), &name) == 0) ++count;
        if (count != expected) {
            state.SkipWithError("wrong number of subkeys");
            return;
        }
    }
    state.counters["sections"] = static_cast<double>(state.range(0));
}

void BM_SubkeysOfAKey(benchmark::State& state) { enumerateSubkeys(state, true); }
BENCHMARK(BM_SubkeysOfAKey)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SubkeyAmongUnrelatedSections(benchmark::State& state) { enumerateSubkeys(state, false); }
BENCHMARK(BM_SubkeyAmongUnrelatedSections)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
