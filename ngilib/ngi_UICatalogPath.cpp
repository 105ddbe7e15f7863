#include "ngilib/ngi_UICatalogPath.h"

#include "common/string/api/Sys8C.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/env_Names.h"
#include "sxklib/SXContextC.h"

std::string ngi_UICatalogPath() {
    SXContextC& context = SXContextC::Current();
    if (!context.HasEnv()) {
        return std::string();
    }
    const Sys8C path(context.GetEnv().Get(env_EnvOptsC(c_sUIMsgCatPath, env_EnvOptsC::options_default)).Get());
    const char* text = path;
    return text != nullptr ? std::string(text) : std::string();
}
