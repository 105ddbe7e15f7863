/*
 * Copies a variable only if it passes the option test; a skipped one still answers true, like a
 * copied one.
 */
#include "sxklib/env_OptSavePersistent.h"

#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "sxklib/sxk_AddVariable.h"

BooleanT env_OptSavePersistent::Do(const StringC& p_Name, SxlEnvParamI& p_Param) {
    if (p_Param.GetOpts().IsSet(env_EnvOptsC::store_persistent | env_EnvOptsC::save_allowed)) {
        sxk::addVariable(m_oList, p_Name, p_Param.Get(), false);
    }
    return true;
}
