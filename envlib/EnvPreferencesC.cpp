/*
 * Reads, tests and writes named variables in an environment this object does not own. The name
 * overloads build a record through the virtual GetOption and pass it to the record overload, so
 * the bits a derived class gives a name decide whether it is handled as a list. Reads go through
 * ResolveValue or straight to the environment, as the flags say; writes ask IsFixed first.
 */
#include "envlib/EnvPreferencesC.h"

#include "common/cmnlib/assert.h"
#include "common/string/api/StringArrayC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_Conversions.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/env_LockMarker.h"
#include "envlib/env_Names.h"
#include "sxklib/SXContextC.h"

const StringC EnvPreferencesC::c_True("True", StringC::CC_ASCII);
const StringC EnvPreferencesC::c_False("False", StringC::CC_ASCII);

namespace {

const StringC& refOpen() {
    static const StringC text("$(", StringC::CC_ASCII);
    return text;
}

StringC selfReference(const StringC& p_Name) { return refOpen() + p_Name + StringC(UCS4T(')')); }

// Skips the virtual GetOption, so a lock variable is read without any bits a derived class might
// give its name.
env_EnvOptsC plainRecord(const StringC& p_Name) {
    return env_EnvOptsC(p_Name, env_EnvOptsC::options_default);
}

}  // namespace

EnvPreferencesC::EnvPreferencesC(env_EnvironmentI* p_Env)
    : m_Environment(p_Env != nullptr ? p_Env : &SXContextC::Current().GetEnv()),
      m_Resolve(1),
      m_EmptyIfNotExist(1) {}

EnvPreferencesC::~EnvPreferencesC() {}

void EnvPreferencesC::SetCurrent() { m_Environment = &SXContextC::Current().GetEnv(); }

env_EnvOptsC EnvPreferencesC::GetOption(StringC p_Option) {
    return env_EnvOptsC(p_Option, env_EnvOptsC::options_default);
}

// ---- The name overloads ----------------------------------------------------

void EnvPreferencesC::AddValue(StringC p_Option, StringC p_Value, BooleanT p_OverWriteFxd) {
    AddValue(GetOption(p_Option), p_Value, p_OverWriteFxd);
}

void EnvPreferencesC::AddValue(StringC p_Option, StringArrayC* p_Values, BooleanT p_OverWriteFxd) {
    AddValue(GetOption(p_Option), p_Values, p_OverWriteFxd);
}

StringC EnvPreferencesC::GetValue(StringC p_Option, BooleanT p_Resolve) {
    return GetValue(GetOption(p_Option), p_Resolve);
}

StringArrayC* EnvPreferencesC::GetMultiValue(StringC p_Option, BooleanT p_Resolve) {
    return GetMultiValue(GetOption(p_Option), p_Resolve);
}

BooleanT EnvPreferencesC::IsEmpty(StringC p_Option) { return IsEmpty(GetOption(p_Option)); }

BooleanT EnvPreferencesC::Exists(StringC p_Option) { return Exists(GetOption(p_Option)); }

BooleanT EnvPreferencesC::GetBoolean(StringC p_Option, BooleanT p_Default) {
    return GetBoolean(GetOption(p_Option), p_Default);
}

void EnvPreferencesC::Remove(StringC p_Option) { Remove(GetOption(p_Option)); }

void EnvPreferencesC::SetOption(StringC p_Option, unsigned long p_Flag) {
    const env_EnvOptsC record = GetOption(p_Option);
    // The bits go to the variable's own options, not to the record. AddValue and IsEmpty test the
    // record they are given, so setting values_multi here does not by itself change them.
    m_Environment->Get(record).GetOpts().Set(p_Flag, 1);
}

// ---- Record operations -----------------------------------------------------

BooleanT EnvPreferencesC::Exists(const env_EnvOptsC& p_Option) {
    return m_Environment->Exists(p_Option.Name());
}

void EnvPreferencesC::Remove(const env_EnvOptsC& p_Option) {
    m_Environment->Remove(p_Option.Name());
}

StringC EnvPreferencesC::GetValue(const env_EnvOptsC& p_Option, BooleanT p_Resolve) {
    // ResolveValue gets only the name, so the record's bits play no part. The value starts at
    // level 10 and each nested reference takes one off; at level 0 an existing variable yields
    // empty text, so nine nested references expand and a tenth vanishes.
    if (m_Resolve && p_Resolve) return ResolveValue(p_Option.Name(), 1, 10);
    return m_Environment->Get(p_Option).Get();
}

StringArrayC* EnvPreferencesC::GetMultiValue(const env_EnvOptsC& p_Option, BooleanT p_Resolve) {
    StringArrayC* values = new StringArrayC();
    if (!Exists(p_Option)) return values;
    SxlEnvParamI& param = m_Environment->Get(p_Option);
    param.First();
    // GetValue looks the variable up again by name and reads the value its cursor stands on, so
    // First and Next steer it. The cursor belongs to the variable and is left moved.
    for (int i = param.Count(); i > 0; --i) {
        values->add(GetValue(p_Option, p_Resolve));
        param.Next();
    }
    return values;
}

BooleanT EnvPreferencesC::IsEmpty(const env_EnvOptsC& p_Option) {
    if (!Exists(p_Option)) return 1;
    if (p_Option.IsSet(env_EnvOptsC::values_multi)) return 0;
    return GetValue(p_Option, 1).isEmpty();
}

BooleanT EnvPreferencesC::GetBoolean(const env_EnvOptsC& p_Option, BooleanT p_Default) {
    return env_FunStrToBoolC()(GetValue(p_Option, 1), p_Default);
}

size_t EnvPreferencesC::NumOptions() { return m_Environment->NumKeys(); }

// Expands even when m_Resolve is off, since only GetValue tests that flag.
StringC EnvPreferencesC::Substitute(StringC p_String) { return ResolveValue(p_String, 0, 10); }

BooleanT EnvPreferencesC::GetResolve() const { return m_Resolve; }
void EnvPreferencesC::SetResolve(BooleanT p_Resolve) { m_Resolve = p_Resolve; }
BooleanT EnvPreferencesC::GetEmptyIfNotExist() const { return m_EmptyIfNotExist; }
void EnvPreferencesC::SetEmptyIfNotExist(BooleanT p_Empty) { m_EmptyIfNotExist = p_Empty; }

// ---- Locks and writes ------------------------------------------------------

BooleanT EnvPreferencesC::IsFixed(const env_EnvOptsC& p_Option) {
    if (!Exists(p_Option)) return 0;
    const StringC name = p_Option.Name();
    if (env_IsLockMarker(name)) return 1;
    const env_EnvOptsC fixed = plainRecord(name + c_sFixedSuffix);
    if (Exists(fixed) && GetBoolean(fixed, 0)) return 1;
    const env_EnvOptsC fxd = plainRecord(name + c_sFxdSuffix);
    return Exists(fxd) && GetBoolean(fxd, 0);
}

void EnvPreferencesC::AddValue(const env_EnvOptsC& p_Option, StringC p_Value,
                               BooleanT p_OverWriteFxd) {
    if (!p_OverWriteFxd && IsFixed(p_Option)) return;
    SxlEnvParamI& param = m_Environment->Get(p_Option);
    if (p_Option.IsSet(env_EnvOptsC::values_multi)) {
        param.Add(p_Value, 0);
    } else {
        param.Set(p_Value);
    }
}

void EnvPreferencesC::AddValue(const env_EnvOptsC& p_Option, StringArrayC* p_Values,
                               BooleanT p_OverWriteFxd) {
    if (p_Values == nullptr) {
        assertFatal("p_Values", "envprefs", __LINE__);
        return;
    }
    if (!p_OverWriteFxd && IsFixed(p_Option)) return;
    // Must be read before Remove discards them. With m_Resolve on they come expanded, so expanded
    // text is what gets put back.
    StringArrayC* old = GetMultiValue(p_Option, 1);
    const StringC self = selfReference(p_Option.Name());
    m_Environment->Remove(p_Option.Name());
    // Recreates the variable, so an empty p_Values still leaves it existing.
    m_Environment->Get(p_Option);
    for (size_t i = 0; i < p_Values->size(); ++i) {
        const StringC& element = (*p_Values)[i];
        // With a list record, old values a, b and p_Values x, $(Name), y give x, a, b, y. Without
        // values_multi each AddValue replaces the one before, leaving y.
        if (element.equalCI(self)) {
            for (size_t j = 0; j < old->size(); ++j) AddValue(p_Option, (*old)[j], p_OverWriteFxd);
        } else {
            AddValue(p_Option, element, p_OverWriteFxd);
        }
    }
    delete old;
}
