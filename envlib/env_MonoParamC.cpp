/*
 * Holds one text behind the interface that lists also implement. The cursor moves do nothing and
 * IsFirst and IsLast are constantly true, so a loop running until IsLast skips its body and a
 * single Get after it reads the value.
 */
#include "envlib/env_MonoParamC.h"

#include "envlib/env_FunctionI.h"

env_MonoParamC::env_MonoParamC() : m_Opts(), m_sContent() {}

env_MonoParamC::env_MonoParamC(const StringC& p_Value) : m_Opts(), m_sContent(p_Value) {}

env_MonoParamC::env_MonoParamC(const env_MonoParamC& p_Other)
    : SxlEnvParamI(), m_Opts(), m_sContent(p_Other.m_sContent) {}

env_MonoParamC::env_MonoParamC(const env_EnvOptsC& p_Opts, const StringC& p_Value)
    : m_Opts(p_Opts), m_sContent(p_Value) {}

env_MonoParamC::~env_MonoParamC() {}

void env_MonoParamC::Set(const StringC& p_Value) { m_sContent = p_Value; }

StringC env_MonoParamC::Get() const { return m_sContent; }

// After Add("x") on an empty parameter, Add("y") answers 0 and "x" stays. Adding an empty text to
// an empty parameter answers 1, yet Count remains 0.
BooleanT env_MonoParamC::Add(const StringC& p_Value, unsigned char) {
    if (!m_sContent.isEmpty()) return 0;
    m_sContent = p_Value;
    return 1;
}

void env_MonoParamC::Remove() { m_sContent = StringC(); }

void env_MonoParamC::First() {}

void env_MonoParamC::Last() {}

void env_MonoParamC::Next() {}

void env_MonoParamC::Prev() {}

BooleanT env_MonoParamC::IsFirst() const { return 1; }

BooleanT env_MonoParamC::IsLast() const { return 1; }

BooleanT env_MonoParamC::IsEmpty() const { return m_sContent.isEmpty(); }

int env_MonoParamC::Count() const { return m_sContent.isEmpty() ? 0 : 1; }

void env_MonoParamC::Apply(env_FunctionI& p_Function) { p_Function.Do(m_sContent); }

// The function sees the stored text itself, even when it is empty and Count is 0.
BooleanT env_MonoParamC::Find(env_FunctionI& p_Function) { return p_Function.Do(m_sContent); }

env_EnvOptsC& env_MonoParamC::GetOpts() { return m_Opts; }

const env_EnvOptsC& env_MonoParamC::GetOpts() const { return m_Opts; }
