// A single value that may be computed on first read (lazy_evaluation).
#pragma once

#include "envlib/env_MonoParamC.h"

class env_FilteredMonoParamC : public env_MonoParamC {
  public:
    // Empty, default options.
    env_FilteredMonoParamC();
    explicit env_FilteredMonoParamC(const env_EnvOptsC& p_Opts);
    env_FilteredMonoParamC(const env_EnvOptsC& p_Opts, const StringC& p_Value);
    env_FilteredMonoParamC(const env_EnvOptsC& p_Opts, const env_MonoParamC& p_Value);
    // Value, options and evaluation function.
    env_FilteredMonoParamC(const env_FilteredMonoParamC& p_Other);

    // Turns lazy_evaluation off, then stores the value.
    void Set(const StringC& p_Value) override;
    // A lazy value is first computed by the evaluation function and sent
    // along the current task context's chain of environments to the variable
    // of this name; then the stored value is returned.
    StringC Get() const override;
    // While lazy and without an evaluation function, stores the function as
    // the evaluator (not owned; the caller keeps it alive until the value is
    // read) instead of calling it.
    void Apply(env_FunctionI& p_Function) override;

  protected:
    env_FilteredMonoParamC& operator=(const env_FilteredMonoParamC&);

    env_FunctionI* m_poEvalFunc;

    friend struct env_LayoutCheckT;
};
