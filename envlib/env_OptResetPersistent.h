// The functor an environment's copy runs over itself: clears store_persistent
// on every variable and visits them all.
#pragma once

#include "envlib/env_OptFunctionI.h"

class sxk_VariableListC;

class env_OptResetPersistent : public env_OptFunctionI {
  public:
    BooleanT Do(const StringC& p_Name, SxlEnvParamI& p_Param) override;

  private:
    sxk_VariableListC* m_oList = nullptr;  // never set or read

    friend struct env_LayoutCheckT;
};
