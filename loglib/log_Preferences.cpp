#include "loglib/log_Preferences.h"

#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"

StringC log_GetPreference(const StringC& p_Name) {
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    if (!env.Exists(p_Name)) {
        return StringC();
    }
    const env_EnvironmentI& reader = env;
    return reader.Get(env_EnvOptsC(p_Name, 0)).Get();
}
