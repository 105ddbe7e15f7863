// The environment of named preference variables. Names ignore case; a
// variable keeps the spelling it was created with. Nothing reports errors.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class env_EnvOptsC;
class env_OptFunctionI;
class SxlEnvParamI;

class env_EnvironmentI {
  public:
    // Slot order is part of the binary contract between deliverables.
    virtual ~env_EnvironmentI() {}
    virtual BooleanT Exists(const StringC& p_Name) const = 0;
    // Sets the variable unless its fixed-value lock refuses; true when set.
    virtual BooleanT SetIfNotFixed(const StringC& p_Name, const StringC& p_Value) = 0;
    // The variable named by p_Opts, created (with p_Opts's bits) when missing.
    // The reference lives until the variable is removed.
    virtual SxlEnvParamI& Get(const env_EnvOptsC& p_Opts) = 0;
    // The variable, or a shared empty parameter that callers only read.
    virtual const SxlEnvParamI& Get(const env_EnvOptsC& p_Opts) const = 0;
    virtual void Remove(const StringC& p_Name) = 0;
    // The propagations work on the current task context's environment and
    // those before it, never on the object they are called on.
    virtual void Propagate(const env_EnvOptsC& p_Opts) = 0;
    virtual void PropagateValue(const env_EnvOptsC& p_Opts, const StringC& p_Value) = 0;
    virtual void PropagateOptions(const env_EnvOptsC& p_Opts, long p_Options) = 0;
    // Do on every variable in ascending case-insensitive order of the names,
    // until one answers false. It must not remove variables.
    virtual void Apply(env_OptFunctionI& p_Function) = 0;
    virtual void SetFixedActive(unsigned char p_Active) = 0;
    // The environment this one was copied from (not owned), or null.
    virtual env_EnvironmentI* Prev() = 0;
    virtual size_t NumKeys() = 0;
};
