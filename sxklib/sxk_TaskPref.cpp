/*
 * Looks up a preference of the current task context, either straight from its environment or
 * through EnvPreferencesC. Both ways first turn a null name or a context without an environment
 * into an empty text.
 */
#include "sxklib/sxk_TaskPref.h"

#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"

namespace {

StringC name(const char* p_Name) { return StringC(p_Name, StringC::CC_SYS8); }

}  // namespace

StringC sxk_TaskPrefRaw(const char* p_Name) {
    const SXContextC& context = SXContextC::Current();
    if (p_Name == nullptr || !context.HasEnv()) {
        return StringC();
    }
    // Asked for only after HasEnv() has confirmed that there is one.
    const env_EnvironmentI& env = context.GetEnv();
    return env.Get(env_EnvOptsC(name(p_Name), env_EnvOptsC::options_default)).Get();
}

StringC sxk_TaskPrefResolved(const char* p_Name) {
    if (p_Name == nullptr || !SXContextC::Current().HasEnv()) {
        return StringC();
    }
    EnvPreferencesC prefs;
    return prefs.GetValue(name(p_Name), 1);
}
