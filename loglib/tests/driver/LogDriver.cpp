// log_driver NAME=VALUE ... -- TEXT ...: sets the values in the run's
// environment, logs each TEXT as 0xE0010001 at G0 and releases the manager.
#include <cstdio>
#include <cstring>
#include <string>

#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"

int main(int argc, char** argv) {
    env_EnvironmentC env;
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        const char* eq = strchr(argv[i], '=');
        if (eq == nullptr) {
            fprintf(stderr, "usage: log_driver NAME=VALUE ... -- TEXT ...\n");
            return 2;
        }
        const std::string name(argv[i], eq - argv[i]);
        env.Get(env_EnvOptsC(StringC(name.c_str(), "utf8"), 0)).Set(StringC(eq + 1, "utf8"));
    }
    SXContextC::Current().SetEnv(env);
    log_LogManagerI& manager = log_LogManagerC::Instance();
    for (++i; i < argc; ++i) {
        manager.Log('G', 0, static_cast<ErrorT>(0xE0010001), "\001\001i\001%1$s", argv[i]);
    }
    log_LogManagerC::ReleaseInstance(false);
    return 0;
}
