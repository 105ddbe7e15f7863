// Layout checks of the variables and the list, and the one way the tests
// return to "no stored block" (the state before any SetEnviron).
#pragma once

#include "common/testsupport/LayoutCheck.h"
#include "sxklib/sxk_VariableC.h"
#include "sxklib/sxk_VariableListC.h"

struct sxk_VarLayoutCheckT {
    static_assert(FIELD_OFFSET(sxk_TagC, m_sName) == 8 && FIELD_OFFSET(sxk_TagC, m_sValue) == 16,
                  "name, then value");
    static_assert(FIELD_OFFSET(sxk_VariableC, m_bEnvironment) == 24 &&
                      FIELD_OFFSET(sxk_VariableC, m_bOverride) == 25,
                  "the two flags after the tag");
    static_assert(FIELD_OFFSET(sxk_VariableListC, m_sAppDir) == sizeof(sxk_ListC),
                  "the application folder after the list");

    static void forgetStoredBlock() {
        sxk_VariableListC::FreeArray(sxk_VariableListC::s_asEnviron);
        sxk_VariableListC::s_asEnviron = nullptr;
    }
};
