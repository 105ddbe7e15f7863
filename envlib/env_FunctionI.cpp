/*
 * Compares the given value with m_StrR, or appends m_StrR to it; only the append changes the
 * value.
 */
#include "envlib/env_FunctionI.h"

BooleanT env_FunStrCmpLtC::Do(StringC& p_Value) { return p_Value.compare(m_StrR) < 0; }

BooleanT env_FunStrCmpGtC::Do(StringC& p_Value) { return p_Value.compare(m_StrR) > 0; }

BooleanT env_FunStrCmpEqC::Do(StringC& p_Value) { return p_Value == m_StrR; }

BooleanT env_FunStrAppendC::Do(StringC& p_Value) {
    p_Value += m_StrR;
    return 1;
}
