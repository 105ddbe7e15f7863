// A list that applies the option bits: refuses empty values unless
// allow_empty, and duplicates (case-sensitive) under values_unique.
#pragma once

#include "envlib/env_MultiParamC.h"

class env_FilteredMonoParamC;

class env_FilteredMultiParamC : public env_MultiParamC {
  public:
    // Every constructor leaves the cursor on the first element.
    // Empty name, values_multi, no values.
    env_FilteredMultiParamC();
    explicit env_FilteredMultiParamC(const env_EnvOptsC& p_Opts);
    // The single value through the filtered Add.
    env_FilteredMultiParamC(const env_EnvOptsC& p_Opts, const env_MonoParamC& p_Value);
    // Each value of the list through the filtered Add, in order; the given
    // list's cursor is left on its last value.
    env_FilteredMultiParamC(const env_EnvOptsC& p_Opts, env_MultiParamC& p_Values);
    // Its options plus values_multi; its value read with its Get (so a
    // pending lazy value is computed) and taken unfiltered, even when empty.
    explicit env_FilteredMultiParamC(const env_FilteredMonoParamC& p_Value);
    env_FilteredMultiParamC(const env_FilteredMultiParamC& p_Other);

    void Set(const StringC& p_Value) override;
    BooleanT Add(const StringC& p_Value, unsigned char p_Flag) override;
    // The text stored for a value: here the value unchanged.
    virtual StringC FilterString(const StringC& p_Value) const;

  private:
    env_FilteredMultiParamC& operator=(const env_FilteredMultiParamC&);
    // Whether an element other than p_Except holds the text.
    const stl_ListItemS* holder(const StringC& p_Text, const stl_ListItemS* p_Except) const;
};
