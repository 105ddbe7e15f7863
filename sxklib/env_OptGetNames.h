// The functor that copies every variable of an environment into a kit
// variable list as an overriding environment variable, counting them.
#pragma once

#include "envlib/env_OptFunctionI.h"

class sxk_VariableListC;

class env_OptGetNames : public env_OptFunctionI {
public:
    // Neither pointer is owned; both must outlive the functor's use.
    env_OptGetNames(sxk_VariableListC* p_oList, long* p_lLength)
        : m_oList(p_oList), m_lLength(p_lLength) {}
    // Adds name=Get() (the value at a list's cursor) and counts it, also
    // when the list already holds such a variable. Always true.
    BooleanT Do(const StringC& p_Name, SxlEnvParamI& p_Param) override;

private:
    sxk_VariableListC* m_oList;
    long* m_lLength;
};
