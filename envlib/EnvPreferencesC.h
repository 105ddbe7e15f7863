// EnvPreferencesC: the typed accessor of preference variables over one
// environment: reads with $(Name) expansion, booleans and lists, writes that
// honour the fixed-value locks, and the per-name option hook GetOption.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "envlib/env_EnvOptsC.h"

class StringArrayC;
class env_EnvironmentI;

class EnvPreferencesC {
  public:
    // "True" and "False", the texts booleans are stored as.
    static const StringC c_True;
    static const StringC c_False;

    // Bound to p_Env (not owned), or to the current task context's
    // environment when it is null. Both flags start true.
    explicit EnvPreferencesC(env_EnvironmentI* p_Env = nullptr);

    // Slot order is part of the binary contract between deliverables; the
    // name overloads build their record with GetOption and call the record
    // overload through the virtual table.
    virtual ~EnvPreferencesC();
    // Sets one value unless the variable is fixed (p_OverWriteFxd overrides);
    // a list record appends it.
    virtual void AddValue(StringC p_Option, StringC p_Value, BooleanT p_OverWriteFxd);
    virtual void AddValue(const env_EnvOptsC& p_Option, StringC p_Value, BooleanT p_OverWriteFxd);
    // Replaces the variable by the list; an element "$(Name)" stands for the
    // values it had. p_Values is read, not taken; it must not be null.
    virtual void AddValue(StringC p_Option, StringArrayC* p_Values, BooleanT p_OverWriteFxd);
    virtual void AddValue(const env_EnvOptsC& p_Option, StringArrayC* p_Values,
                          BooleanT p_OverWriteFxd);
    // Expanded when both the flag and p_Resolve are on; the raw read creates
    // a missing variable (empty).
    virtual StringC GetValue(StringC p_Option, BooleanT p_Resolve);
    virtual StringC GetValue(const env_EnvOptsC& p_Option, BooleanT p_Resolve);
    // Every value (expanded as GetValue); a new array the caller deletes.
    virtual StringArrayC* GetMultiValue(StringC p_Option, BooleanT p_Resolve);
    virtual StringArrayC* GetMultiValue(const env_EnvOptsC& p_Option, BooleanT p_Resolve);
    // The text with its references expanded.
    virtual StringC Substitute(StringC p_String);
    // The record of a name: no bits here; derived classes give known names
    // their bits.
    virtual env_EnvOptsC GetOption(StringC p_Option);
    // Turns the bits on in the variable's own options (creating it).
    virtual void SetOption(StringC p_Option, unsigned long p_Flag);
    virtual size_t NumOptions();
    virtual BooleanT IsEmpty(StringC p_Option);
    virtual BooleanT IsEmpty(const env_EnvOptsC& p_Option);
    virtual BooleanT Exists(StringC p_Option);
    virtual BooleanT Exists(const env_EnvOptsC& p_Option);
    virtual BooleanT GetResolve() const;
    virtual void SetResolve(BooleanT p_Resolve);
    virtual BooleanT GetEmptyIfNotExist() const;
    virtual void SetEmptyIfNotExist(BooleanT p_Empty);
    // "True"/"Yes" true, "False"/"No" false (any case), else p_Default.
    virtual BooleanT GetBoolean(StringC p_Option, BooleanT p_Default);
    virtual BooleanT GetBoolean(const env_EnvOptsC& p_Option, BooleanT p_Default);
    virtual void Remove(StringC p_Option);
    virtual void Remove(const env_EnvOptsC& p_Option);
    // Rebinds to the current task context's environment.
    virtual void SetCurrent();

    // The value of a variable (p_isVar) or of a text with its references
    // expanded, p_Level levels deep.
    StringC ResolveValue(StringC p_Option, BooleanT p_isVar, int p_Level);
    // Whether the variable exists and is locked against a write.
    BooleanT IsFixed(const env_EnvOptsC& p_Option);

    EnvPreferencesC(const EnvPreferencesC&) = delete;
    EnvPreferencesC& operator=(const EnvPreferencesC&) = delete;

  protected:
    env_EnvironmentI* m_Environment;
    BooleanT m_Resolve;
    BooleanT m_EmptyIfNotExist;

  private:
    class ResolverT;
};
