// The start-up load of the preferences: the 129 built-in defaults (a
// builder given the defaults list as its own, so no host look-ups), the
// Common and InventoryAgent branches from a 300-value INI file (some values
// with references, some with lock markers), then every variable read with
// expansion. Reference: Python's configparser with ExtendedInterpolation
// doing the same over the file with the references written as ${...}.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/confapi/api/ConfigurationI.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_EnvDefaultBuilderC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"

namespace {

StringC sys8(const std::string& p_Text) { return StringC(p_Text.c_str(), StringC::CC_SYS8); }

// The copy is made before sys8Release, and ends at the first zero byte because no length is
// passed.
std::string text(const StringC& p_Value) {
    const char* bytes = p_Value.sys8();
    std::string out(bytes);
    p_Value.sys8Release(bytes);
    return out;
}

// $(Name) as ${Name}.
std::string braces(std::string p_Text) {
    // The search resumes at the same place, where "$(" has just become "${" and no longer matches,
    // so the loop moves on. "$(A)/x" gives "${A}/x"; a reference without ')' ends the loop and
    // stays as written.
    for (size_t at = p_Text.find("$("); at != std::string::npos; at = p_Text.find("$(", at)) {
        const size_t close = p_Text.find(')', at);
        if (close == std::string::npos) break;
        p_Text[at + 1] = '{';
        p_Text[close] = '}';
    }
    return p_Text;
}

struct InputT {
    std::string m_dir;
    std::vector<std::string> m_names;  // every variable the load makes
    // Holds the file's path, not its text; m_python does the same.
    std::string m_ours;                // the INI file with $(...) references
    std::string m_python;              // the defaults and the file with ${...}
};

// The files are written and the INI file attached once, at the first call; both benchmarks then
// share the result.
const InputT& input() {
    static InputT in = [] {
        InputT made;
        // mkdtemp writes the folder's name over the X's, so this has to be a writable array. If it
        // fails, the files go straight into /tmp.
        char pattern[] = "/tmp/envlib_bench_XXXXXX";
        made.m_dir = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::string ini;
        std::string python = "[DEFAULT]\n";
        std::vector<std::string> referenced;
        for (const DefValue* row = env_EnvDefaultBuilderC::c_asEnvDefList; row->m_sTag; ++row) {
            made.m_names.push_back(text(*row->m_sTag));
            // configparser falls back to [DEFAULT] from every section, so references in both
            // sections find these names.
            python += text(*row->m_sTag) + " = " + braces(text(*row->m_sDefValue)) + "\n";
        }
        // Names the defaults refer to that no default sets read as empty.
        for (const char* name : {"CommonAppDataFolder", "CacheDirectory", "OSComputerDomain",
                                 "OSUserLogonDomain"}) {
            // ExtendedInterpolation raises an error for a reference to an unknown option, so even
            // an empty value needs its entry.
            python += std::string(name) + " =\n";
        }
        int values = 0;
        for (const char* section : {"Common", "Tracker\\CurrentVersion"}) {
            ini += std::string("[Corvane\\") + section + "]\n";
            python += std::string("[") + section + "]\n";
            // Each section gets 140 names and ten markers (i = 0, 14, ... 126), which makes 300
            // values over the two.
            for (int i = 0; i < 140; ++i, ++values) {
                // The section's first letter keeps the names apart: CK0 in one, TK0 in the other.
                const std::string name = std::string(section).substr(0, 1) + "K" + std::to_string(i);
                std::string value = "value " + std::to_string(i);
                if (i % 5 == 1) value = "$(ProgramPath)/part" + std::to_string(i);
                // Tested last, so it wins where both rules match, as at i = 16. CK2 is
                // "$(CK1)/more" and CK1 is "$(ProgramPath)/part1", so reading CK2 takes nested
                // expansion. The smallest i here is 2, so i - 1 always names an existing value.
                if (i % 7 == 2) value = "$(" + std::string(section).substr(0, 1) + "K" +
                                        std::to_string(i - 1) + ")/more";
                ini += name + "=" + value + "\n";
                python += name + " = " + braces(value) + "\n";
                made.m_names.push_back(name);
                if (i % 14 == 0) {
                    ini += name + "Fixed=True\n";
                    python += name + "Fixed = True\n";
                    made.m_names.push_back(name + "Fixed");
                    ++values;
                }
            }
        }
        made.m_ours = made.m_dir + "/product.ini";
        made.m_python = made.m_dir + "/python.ini";
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before AddIniFile gets its name.
        std::ofstream(made.m_ours) << ini;
        std::ofstream(made.m_python) << python;
        getConfiguration(1)->registry()->AddIniFile(sys8(made.m_ours), sys8("HKLM"),
                                                    sys8("Software\\Corvane Corp"));
        return made;
    }();
    return in;
}

void BM_PreferenceLoad(benchmark::State& state) {
    const InputT& in = input();
    env_EnvironmentC root;
    SXContextC::Current().SetEnv(root);
    std::vector<StringC> names;
    // Converted ahead of the loop, to keep the conversions out of the measured time.
    for (const std::string& name : in.m_names) names.push_back(sys8(name));
    const StringC separators = sys8(",;");
    for (auto _ : state) {
        // A new environment for each iteration, so no value of the previous pass is there when the
        // defaults and branches load.
        env_EnvironmentC env;
        env_EnvDefaultBuilderC(env_EnvDefaultBuilderC::c_asEnvDefList).Augment(env);
        EnvMSWPreferencesC prefs(&env);
        prefs.GetFromRegistry(EnvMSWPreferencesC::s_Common, EnvMSWPreferencesC::s_AllUsers, separators);
        prefs.GetFromRegistry(EnvMSWPreferencesC::s_InventoryAgent, EnvMSWPreferencesC::s_AllUsers,
                              separators);
        size_t total = 0;
        // Adding up the lengths makes each value's text count towards a result that DoNotOptimize
        // keeps.
        for (const StringC& name : names) total += prefs.GetValue(name, 1).length();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PreferenceLoad)->Unit(benchmark::kMillisecond);

void BM_ConfigparserLoad(benchmark::State& state) {
    const InputT& in = input();
    for (auto _ : state) {
        const std::string cmd = std::string("python3 '") + ENV_BENCH_SCRIPT + "' '" + in.m_python +
                                "' 20";
        FILE* pipe = popen(cmd.c_str(), "r");
        double seconds = 0;
        // The script must print its seconds as the first thing on its output.
        if (pipe == nullptr || fscanf(pipe, "%lf", &seconds) != 1) {
            if (pipe != nullptr) pclose(pipe);
            state.SkipWithError("python3 configparser run failed");
            break;
        }
        pclose(pipe);
        // Reports the time the script measured, so starting the shell and Python counts only as
        // far as the script includes it.
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ConfigparserLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
