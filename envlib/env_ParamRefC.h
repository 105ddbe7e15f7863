// The handle by which an environment holds a variable: it owns one concrete
// parameter (its delegate), a single value or a filtered list, and turns a
// single value into a list at the first Add after its options gained
// values_multi.
#pragma once

#include "envlib/SxlEnvParamI.h"

class env_EnvOptsC;
class env_FilteredMonoParamC;
class env_FilteredMultiParamC;

class env_ParamRefC : public SxlEnvParamI {
  public:
    // A single value with an empty name, bits 0 and no value.
    env_ParamRefC();
    // A single value with an empty name, bits 0 and that value.
    explicit env_ParamRefC(const StringC& p_Value);
    // A filtered list with values_multi, otherwise a single value.
    explicit env_ParamRefC(const env_EnvOptsC& p_Opts);
    // A copy of the given parameter.
    explicit env_ParamRefC(const env_FilteredMonoParamC& p_Param);
    explicit env_ParamRefC(const env_FilteredMultiParamC& p_Param);
    // Copies by the delegate's kind: a list is rebuilt through the list
    // filters (the source's cursor is left on its last value); a single value
    // is copied as one, even when its options gained values_multi, and then
    // becomes a list at its own next Add.
    env_ParamRefC(const env_ParamRefC& p_Other);
    ~env_ParamRefC() override;

    void Set(const StringC& p_Value) override;
    StringC Get() const override;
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
    void Apply(env_FunctionI& p_Function) override;
    BooleanT Find(env_FunctionI& p_Function) override;
    env_EnvOptsC& GetOpts() override;
    const env_EnvOptsC& GetOpts() const override;

    // Replaces the single-valued delegate by a filtered list whose first
    // value is the old one, kept even when empty.
    void UpgradeDelegate();

  private:
    env_ParamRefC& operator=(const env_ParamRefC&);

    BooleanT m_bHasUpgraded;
    SxlEnvParamI* m_poDelegate;

    friend struct env_LayoutCheckT;
};
