/*
 * Holds one text whose computation can be put off while lazy_evaluation is set. Apply then keeps
 * the function, the first Get runs it and hands the result to env_EnvironmentC::Propagate, and Set
 * ends the laziness by clearing the bit.
 */
#include "envlib/env_FilteredMonoParamC.h"

#include "envlib/env_EnvironmentC.h"
#include "envlib/env_FunctionI.h"

env_FilteredMonoParamC::env_FilteredMonoParamC() : env_MonoParamC(), m_poEvalFunc(nullptr) {}

env_FilteredMonoParamC::env_FilteredMonoParamC(const env_EnvOptsC& p_Opts)
    : env_MonoParamC(p_Opts, StringC()), m_poEvalFunc(nullptr) {}

env_FilteredMonoParamC::env_FilteredMonoParamC(const env_EnvOptsC& p_Opts, const StringC& p_Value)
    : env_MonoParamC(p_Opts, p_Value), m_poEvalFunc(nullptr) {}

// Get is virtual, so a lazy source is computed here, unlike in the copy constructor below, which
// takes the stored text, the bits and the function as they are.
env_FilteredMonoParamC::env_FilteredMonoParamC(const env_EnvOptsC& p_Opts,
                                               const env_MonoParamC& p_Value)
    : env_MonoParamC(p_Opts, p_Value.Get()), m_poEvalFunc(nullptr) {}

env_FilteredMonoParamC::env_FilteredMonoParamC(const env_FilteredMonoParamC& p_Other)
    : env_MonoParamC(p_Other.m_Opts, p_Other.m_sContent), m_poEvalFunc(p_Other.m_poEvalFunc) {}

env_FilteredMonoParamC& env_FilteredMonoParamC::operator=(const env_FilteredMonoParamC& p_Other) {
    m_Opts = p_Other.m_Opts;
    m_sContent = p_Other.m_sContent;
    m_poEvalFunc = p_Other.m_poEvalFunc;
    return *this;
}

void env_FilteredMonoParamC::Set(const StringC& p_Value) {
    // Left on, the bit would make the next Get compute again instead of answering the value set
    // here.
    m_Opts.Set(env_EnvOptsC::lazy_evaluation, 0);
    m_sContent = p_Value;
}

StringC env_FilteredMonoParamC::Get() const {
    if (m_Opts.IsSet(env_EnvOptsC::lazy_evaluation)) {
        StringC value;
        if (m_poEvalFunc != nullptr) m_poEvalFunc->Do(value);
        // Reaches this parameter too when it belongs to the chain, which
        // stores the value and ends the laziness.
        env_EnvironmentC::Propagate(m_Opts, value);
    }
    return m_sContent;
}

void env_FilteredMonoParamC::Apply(env_FunctionI& p_Function) {
    // Only the first function is kept. A later one runs at once on the stored text, even while the
    // computation is still pending.
    if (m_poEvalFunc == nullptr && m_Opts.IsSet(env_EnvOptsC::lazy_evaluation)) {
        m_poEvalFunc = &p_Function;
        return;
    }
    env_MonoParamC::Apply(p_Function);
}
