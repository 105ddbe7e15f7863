// The hardware inventory of this machine through the driver: the sample
// Linux configuration whole, and each of its classes alone.
//
//   tracker_hardware_bench                     Google Benchmark runs
//   tracker_hardware_bench --inventory OUT.xml one whole inventory, saved
//
// scripts/bench-hardware runs the second form beside lshw and a shell
// script gathering the same facts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/comlib/ComRegistryC.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkHardwareFactories.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkTrackUnixHardwareC.h"

namespace {

// Times the hardware driver on configurations cut from the file HW_SAMPLE_CONFIG names.
// sampleSections splits that file into one text per key, configure writes the chosen texts to an
// ini file and adds it to the registry, and inventory runs the driver once on a new document and
// counts its top-level elements. setUp has to come before these runs, since it binds the
// environment and registers the hardware providers. main either makes one saved inventory or hands
// over to Google Benchmark.
StringC u8(const char* s) { return StringC(s, StringC::CC_UTF8); }

const char c_prefix[] = "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware";

// The sample configuration's sections, the Hardware key's own first.
std::vector<std::string> sampleSections() {
    std::ifstream in(HW_SAMPLE_CONFIG);
    std::vector<std::string> sections;
    for (std::string line; std::getline(in, line);) {
        // The prefix stops before any closing bracket, so it matches the Hardware key itself as
        // well as the keys below it.
        if (line.rfind(c_prefix, 0) == 0) {
            sections.push_back(line + "\n");
        } else if (!sections.empty() && !line.empty() && line[0] != ';') {
            // Text before the first matching header is dropped, since there is no section yet to
            // add it to.
            sections.back() += line + "\n";
        }
    }
    return sections;
}

// Attaches a configuration of the Hardware key and the chosen classes.
void configure(const std::string& classes) {
    // Numbers the files, so each call registers a path of its own: machine1.ini, then
    // machine2.ini.
    static int s_files = 0;
    char dir[] = "/tmp/hwbench_XXXXXX";
    static std::string s_dir = mkdtemp(dir) != nullptr ? dir : "/tmp";
    const std::string path = s_dir + "/machine" + std::to_string(++s_files) + ".ini";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before AddIniFile gets its path.
    std::ofstream(path) << "[Corvane\\Tracker\\CurrentVersion]\nx=1\n"
                        << c_prefix << "]\n" << classes;
    (void)getConfiguration(1)->registry()->AddIniFile(u8(path.c_str()), u8("HKEY_LOCAL_MACHINE"),
                                                      u8("Software\\Corvane Corp"));
}

void setUp() {
    static bool s_done = false;
    if (s_done) return;
    s_done = true;
    static env_EnvironmentC s_env;
    env_EnvironmentC* env = &s_env;
    // Zeroed and filled to one byte less than its size, so the name stays terminated even when it
    // is cut short.
    char host[256] = {};
    (void)gethostname(host, sizeof host - 1);
    env->Get(env_EnvOptsC(u8("MachineName"), 0)).Set(u8(host));
    env->Get(env_EnvOptsC(u8("LogModules"), 0)).Set(u8(""));
    SXContextC::Current().SetEnv(*env);
    (void)TrkRegisterHardwareProviders(ComRegistryC::Instance());
}

// One run of the driver; the document when out is given.
size_t inventory(const char* out) {
    TrkInventoryC* doc = new TrkInventoryC;
    doc->AddRef();
    TrkTrackUnixHardwareC driver;
    (void)driver.Track(doc, nullptr, nullptr);
    // Counted before the Release below, which gives up this function's hold on the document.
    const size_t elements = doc->numChildren();
    if (out != nullptr) {
        const FileNameC file(u8(out));
        (void)XmlSaveFile(&file, doc);
    }
    doc->Release();
    return elements;
}

void BM_WholeHardwareInventory(benchmark::State& state) {
    setUp();
    std::string all;
    const std::vector<std::string> sections = sampleSections();
    // Starts at 1 because section 0 is the Hardware key's own, whose header configure writes
    // itself.
    for (size_t i = 1; i < sections.size(); ++i) all += sections[i];
    configure(all);
    size_t elements = 0;
    for (auto _ : state) elements = inventory(nullptr);
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_WholeHardwareInventory)->Unit(benchmark::kMillisecond);

void BM_OneClass(benchmark::State& state) {
    setUp();
    const std::vector<std::string> sections = sampleSections();
    const size_t index = static_cast<size_t>(state.range(0));
    if (index >= sections.size()) {
        state.SkipWithError("no such class");
        return;
    }
    const std::string& section = sections[index];
    // sizeof counts the terminating null, which here makes up for the backslash after Hardware.
    // The prefix has 46 characters, so the name starts at 47; with the bracket at 50 the label is
    // the 3 characters between.
    state.SetLabel(section.substr(sizeof c_prefix, section.find(']') - sizeof c_prefix));
    configure(section);
    for (auto _ : state) benchmark::DoNotOptimize(inventory(nullptr));
}
BENCHMARK(BM_OneClass)->DenseRange(1, 12)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Tested before Initialize, so the benchmark library never parses this form's arguments.
    if (argc == 3 && std::strcmp(argv[1], "--inventory") == 0) {
        setUp();
        std::string all;
        const std::vector<std::string> sections = sampleSections();
        for (size_t i = 1; i < sections.size(); ++i) all += sections[i];
        configure(all);
        return inventory(argv[2]) > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
