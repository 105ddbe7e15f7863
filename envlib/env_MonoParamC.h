// A parameter with one value; the empty text means none.
#pragma once

#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"

class env_MonoParamC : public SxlEnvParamI {
  public:
    // Empty, with an empty name and bits 0.
    env_MonoParamC();
    // That value, default options.
    explicit env_MonoParamC(const StringC& p_Value);
    // The value only: the copy's options are the default ones.
    env_MonoParamC(const env_MonoParamC& p_Other);
    ~env_MonoParamC() override;

    void Set(const StringC& p_Value) override;
    StringC Get() const override;
    // Stores the value only when empty.
    BooleanT Add(const StringC& p_Value, unsigned char p_Flag) override;
    void Remove() override;
    void First() override;
    void Last() override;
    void Next() override;
    void Prev() override;
    BooleanT IsFirst() const override;
    BooleanT IsLast() const override;
    BooleanT IsEmpty() const override;
    int Count() const override;
    // Do on the stored value itself, so the function may change it.
    void Apply(env_FunctionI& p_Function) override;
    BooleanT Find(env_FunctionI& p_Function) override;
    env_EnvOptsC& GetOpts() override;
    const env_EnvOptsC& GetOpts() const override;

  protected:
    explicit env_MonoParamC(const env_EnvOptsC& p_Opts, const StringC& p_Value);

    env_EnvOptsC m_Opts;
    StringC m_sContent;

  private:
    env_MonoParamC& operator=(const env_MonoParamC&);

    friend struct env_LayoutCheckT;
};
