/*
 * Adds the variable to the list first, then counts it unless the counter is null.
 */
#include "sxklib/env_OptGetNames.h"

#include "envlib/SxlEnvParamI.h"
#include "sxklib/sxk_AddVariable.h"

BooleanT env_OptGetNames::Do(const StringC& p_Name, SxlEnvParamI& p_Param) {
    sxk::addVariable(m_oList, p_Name, p_Param.Get(), true);
    if (m_lLength != nullptr) ++*m_lLength;
    return true;
}
