/*
 * Owns one heap parameter and forwards the parameter interface to it, so callers keep the same
 * handle while the object behind it changes. m_bHasUpgraded tells the delegate's concrete class, 1
 * for a filtered list and 0 for a single value, and the casts rely on it, so flag and pointer must
 * change together. The options live in the delegate, where GetOpts lets a caller set values_multi
 * at any time; only Add acts on that.
 */
#include "envlib/env_ParamRefC.h"

#include "envlib/env_FilteredMonoParamC.h"
#include "envlib/env_FilteredMultiParamC.h"

env_ParamRefC::env_ParamRefC() : m_bHasUpgraded(0), m_poDelegate(new env_FilteredMonoParamC()) {}

env_ParamRefC::env_ParamRefC(const StringC& p_Value)
    : m_bHasUpgraded(0),
      m_poDelegate(new env_FilteredMonoParamC(env_EnvOptsC(), p_Value)) {}

env_ParamRefC::env_ParamRefC(const env_EnvOptsC& p_Opts)
    : m_bHasUpgraded(p_Opts.IsSet(env_EnvOptsC::values_multi)), m_poDelegate(nullptr) {
    if (m_bHasUpgraded) {
        m_poDelegate = new env_FilteredMultiParamC(p_Opts);
    } else {
        m_poDelegate = new env_FilteredMonoParamC(p_Opts);
    }
}

env_ParamRefC::env_ParamRefC(const env_FilteredMonoParamC& p_Param)
    : m_bHasUpgraded(0), m_poDelegate(new env_FilteredMonoParamC(p_Param)) {}

env_ParamRefC::env_ParamRefC(const env_FilteredMultiParamC& p_Param)
    : m_bHasUpgraded(1), m_poDelegate(new env_FilteredMultiParamC(p_Param)) {}

env_ParamRefC::env_ParamRefC(const env_ParamRefC& p_Other)
    : SxlEnvParamI(), m_bHasUpgraded(p_Other.m_bHasUpgraded), m_poDelegate(nullptr) {
    // Decides by the flag, not by values_multi: a single value whose options gained that bit is
    // still an env_FilteredMonoParamC, and casting it to a list would be wrong.
    if (m_bHasUpgraded) {
        // The list walk moves the source's cursor: its delegate is not const.
        env_MultiParamC& source = *static_cast<env_MultiParamC*>(p_Other.m_poDelegate);
        m_poDelegate = new env_FilteredMultiParamC(p_Other.GetOpts(), source);
    } else {
        m_poDelegate =
            new env_FilteredMonoParamC(*static_cast<env_FilteredMonoParamC*>(p_Other.m_poDelegate));
    }
}

env_ParamRefC::~env_ParamRefC() { delete m_poDelegate; }

// The delegate must still be a single value, as the cast assumes; Add checks the flag first. The
// list is built before the old delegate is deleted because it is made from it. Pointers and
// references into the old delegate are invalid afterwards.
void env_ParamRefC::UpgradeDelegate() {
    SxlEnvParamI* list =
        new env_FilteredMultiParamC(*static_cast<env_FilteredMonoParamC*>(m_poDelegate));
    delete m_poDelegate;
    m_poDelegate = list;
    m_bHasUpgraded = 1;
}

void env_ParamRefC::Set(const StringC& p_Value) { m_poDelegate->Set(p_Value); }

StringC env_ParamRefC::Get() const { return m_poDelegate->Get(); }

BooleanT env_ParamRefC::Add(const StringC& p_Value, unsigned char p_Flag) {
    // If values_multi is set through GetOpts after construction, Set and Get go on using the
    // single value; the next Add swaps in the list and then appends to it. Later calls find the
    // flag set and go straight to the list.
    if (!m_bHasUpgraded && m_poDelegate->GetOpts().IsSet(env_EnvOptsC::values_multi)) {
        UpgradeDelegate();
    }
    return m_poDelegate->Add(p_Value, p_Flag);
}

void env_ParamRefC::Remove() { m_poDelegate->Remove(); }

void env_ParamRefC::First() { m_poDelegate->First(); }

void env_ParamRefC::Last() { m_poDelegate->Last(); }

void env_ParamRefC::Next() { m_poDelegate->Next(); }

void env_ParamRefC::Prev() { m_poDelegate->Prev(); }

BooleanT env_ParamRefC::IsFirst() const { return m_poDelegate->IsFirst(); }

BooleanT env_ParamRefC::IsLast() const { return m_poDelegate->IsLast(); }

BooleanT env_ParamRefC::IsEmpty() const { return m_poDelegate->IsEmpty(); }

int env_ParamRefC::Count() const { return m_poDelegate->Count(); }

void env_ParamRefC::Apply(env_FunctionI& p_Function) { m_poDelegate->Apply(p_Function); }

BooleanT env_ParamRefC::Find(env_FunctionI& p_Function) { return m_poDelegate->Find(p_Function); }

env_EnvOptsC& env_ParamRefC::GetOpts() { return m_poDelegate->GetOpts(); }

const env_EnvOptsC& env_ParamRefC::GetOpts() const { return m_poDelegate->GetOpts(); }
