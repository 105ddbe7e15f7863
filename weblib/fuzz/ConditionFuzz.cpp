// Directive text through WebCondC::Evaluate.
#include <cstdint>
#include <string>

#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebCondC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_nSize) {
    static env_EnvironmentC s_env;
    // The comma expression ties SetEnv to the initialisation of a static, so it runs for the first
    // input only.
    static const bool s_set = (SXContextC::Current().SetEnv(s_env), true);
    (void)s_set;
    // A zero byte in the data ends the directive, since c_str is read up to it.
    const std::string text = "#if " + std::string(reinterpret_cast<const char*>(p_Data), p_nSize);
    WebCondC cond(text.c_str(), "linux", "motif");
    cond.Evaluate();
    cond.Calculate();
    return 0;
}
