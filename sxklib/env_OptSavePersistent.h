// The functor that copies the variables to be saved with a task's
// persistent variables (both store_persistent and save_allowed) into a kit
// variable list as settings.
#pragma once

#include "envlib/env_OptFunctionI.h"

class sxk_VariableListC;

class env_OptSavePersistent : public env_OptFunctionI {
public:
    // The list is not owned.
    explicit env_OptSavePersistent(sxk_VariableListC* p_oList) : m_oList(p_oList) {}
    // Always true.
    BooleanT Do(const StringC& p_Name, SxlEnvParamI& p_Param) override;

private:
    sxk_VariableListC* m_oList;
};
