// The environment: variables in a map sorted and unique ignoring case, a
// fixed-value lock, and the link to the environment this one was copied
// from. Copies are made only by the copy constructor.
#pragma once

#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/env_NameIndexC.h"
#include "envlib/env_ParamRefC.h"
#include "envlib/map_StringCKey.h"

class env_EnvironmentC : public env_EnvironmentI {
  public:
    // Empty, the lock active, no previous environment.
    env_EnvironmentC();
    // A deep copy of the source's variables whose previous environment is
    // the source; no variable of the copy carries store_persistent. The
    // cursors of the source's lists are left on their last values.
    env_EnvironmentC(const env_EnvironmentC& p_Source);
    ~env_EnvironmentC() override;

    BooleanT Exists(const StringC& p_Name) const override;
    // Refused when the lock is active, the variable exists and its name with
    // "Fixed" (or, failing that, "Fxd") appended holds "True" or "Yes".
    BooleanT SetIfNotFixed(const StringC& p_Name, const StringC& p_Value) override;
    SxlEnvParamI& Get(const env_EnvOptsC& p_Opts) override;
    const SxlEnvParamI& Get(const env_EnvOptsC& p_Opts) const override;
    void Remove(const StringC& p_Name) override;
    // Adds the values of the current environment's variable to the variable
    // in each environment before it (Add, so single values there stay).
    void Propagate(const env_EnvOptsC& p_Opts) override;
    void PropagateValue(const env_EnvOptsC& p_Opts, const StringC& p_Value) override;
    void PropagateOptions(const env_EnvOptsC& p_Opts, long p_Options) override;
    void Apply(env_OptFunctionI& p_Function) override;
    void SetFixedActive(unsigned char p_Active) override;
    env_EnvironmentI* Prev() override;
    size_t NumKeys() override;

    // Sets the value in the current task context's environment and every one
    // before it, creating the variable where it is missing.
    static void Propagate(const env_EnvOptsC& p_Opts, const StringC& p_Value);
    // Turns the bits on in the variable's options in the current task
    // context's environment and those before it that have the variable.
    static void Propagate(const env_EnvOptsC& p_Opts, long p_Options);

    // The answer of the const Get for a missing name.
    static const env_ParamRefC m_oNULL;

  private:
    env_EnvironmentC& operator=(const env_EnvironmentC&);

    // The value of a lock variable as a truth value (false when missing).
    BooleanT lockedBy(const StringC& p_Marker);
    // The parameter of an index entry, checked.
    static env_ParamRefC& paramOf(const stl_ListItemS* p_Node);
    void indexAll();

    BooleanT m_bFixedActive;
    env_EnvironmentI* m_PrevEnvP;
    map_StringCKey m_oContents;
    // Beyond the documented fields: lookups go through the index.
    env_NameIndexC m_oIndex;

    friend struct env_LayoutCheckT;
};
