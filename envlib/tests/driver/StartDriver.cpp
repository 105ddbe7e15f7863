// The start-up driver of the preference tests: the configuration store
// exists once per process and start-up reads the CORVANE* variables, so
// each case runs this program afresh.
//
//   envlib_start_driver [step...] [--] [name...]
//
// Steps, in the order given: init (prints "init <result in hex>"), augment
// (the full default builder), augment-security (a builder with the security
// list only), branch:<Name> (loads the branch of the machine hive with the
// separators ",;"), installdir and datafolder (print "installdir <text>" and
// "datafolder <text>"), refusal (prints "refusal <text>"), noinstall (prints
// "noinstall <the missing install file>") and missing
// (prints "missing <file>|<reason>"). Then each name prints "<name>=<raw>|<expanded>", or
// "<name> missing".
#include <cstdio>
#include <cstring>
#include <string>

#include "common/string/api/StringC.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/EnvUnixC.h"
#include "envlib/env_EnvDefaultBuilderC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"

namespace {

std::string text(const StringC& p_Value) {
    const char* bytes = p_Value.sys8();
    std::string out(bytes);
    p_Value.sys8Release(bytes);
    return out;
}

StringC string(const std::string& p_Text) { return StringC(p_Text.c_str(), StringC::CC_SYS8); }

}  // namespace

int main(int argc, char** argv) {
    env_EnvironmentC root;
    SXContextC::Current().SetEnv(root);
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    EnvMSWPreferencesC prefs(&env);
    int i = 1;
    for (; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "--") {
            ++i;
            break;
        }
        if (step == "init") {
            std::printf("init %llx\n", static_cast<unsigned long long>(EnvUnixC::InitRegistry()));
        } else if (step == "augment") {
            env_EnvDefaultBuilderC().Augment(env);
        } else if (step == "augment-security") {
            env_EnvDefaultBuilderC(env_EnvDefaultBuilderC::c_asSecDefList).Augment(env);
        } else if (step.rfind("branch:", 0) == 0) {
            prefs.GetFromRegistry(string(step.substr(7)), EnvMSWPreferencesC::s_AllUsers,
                                  string(",;"));
        } else if (step == "refusal") {
            std::printf("refusal %s\n", EnvUnixC::Refusal().c_str());
        } else if (step == "missing") {
            std::printf("missing %s|%s\n", EnvUnixC::MissingSingleFile().c_str(),
                        EnvUnixC::MissingSingleFileReason().c_str());
        } else if (step == "noinstall") {
            std::printf("noinstall %s\n", EnvUnixC::MissingInstallFile().c_str());
        } else if (step == "incomplete") {
            std::printf("incomplete %s\n", EnvUnixC::IncompleteInstallFile().c_str());
        } else if (step == "installdir") {
            std::printf("installdir %s\n", text(EnvUnixC::GetInstallDir()).c_str());
        } else if (step == "datafolder") {
            std::printf("datafolder %s\n", text(EnvUnixC::GetCommonAppDataFolder()).c_str());
        } else {
            break;
        }
    }
    for (; i < argc; ++i) {
        const StringC name = string(argv[i]);
        if (!prefs.Exists(name)) {
            std::printf("%s missing\n", argv[i]);
            continue;
        }
        const std::string raw = text(prefs.GetValue(name, 0));
        std::printf("%s=%s|%s\n", argv[i], raw.c_str(), text(prefs.GetValue(name, 1)).c_str());
    }
    return 0;
}
