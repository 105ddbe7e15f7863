// Functors over every variable of an environment.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class SxlEnvParamI;

class env_OptFunctionI {
  public:
    virtual ~env_OptFunctionI() {}
    // The variable's stored name and its parameter; false stops the
    // environment's Apply.
    virtual BooleanT Do(const StringC& p_Name, SxlEnvParamI& p_Param) = 0;
};
