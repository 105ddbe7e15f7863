// $(Name) expansion over fuzzer text: up to six leading lines "name=value"
// become variables, the rest is expanded with Substitute, and every variable
// is read expanded. The first byte's low bit picks what a missing name gives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvironmentC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    env_EnvironmentC env;
    EnvPreferencesC prefs(&env);
    prefs.SetEmptyIfNotExist(data[0] & 1);
    size_t at = 0;
    for (int line = 0; line < 6; ++line) {
        const size_t end = input.find('\n', at);
        const size_t eq = input.find('=', at);
        if (end == std::string::npos || eq == std::string::npos || eq > end) break;
        const StringC name(input.data() + at, eq - at, StringC::CC_LATIN1);
        const StringC value(input.data() + eq + 1, end - eq - 1, StringC::CC_LATIN1);
        env.Get(env_EnvOptsC(name, env_EnvOptsC::options_default)).Set(value);
        prefs.GetValue(name, 1);
        at = end + 1;
    }
    const StringC text(input.data() + at, input.size() - at, StringC::CC_LATIN1);
    prefs.Substitute(text);
    return 0;
}
