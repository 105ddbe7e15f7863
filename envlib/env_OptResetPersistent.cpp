/*
 * Clears one option on each variable it is handed; answering 1 keeps Apply going.
 */
#include "envlib/env_OptResetPersistent.h"

#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"

BooleanT env_OptResetPersistent::Do(const StringC&, SxlEnvParamI& p_Param) {
    p_Param.GetOpts().Set(env_EnvOptsC::store_persistent, 0);
    return 1;
}
