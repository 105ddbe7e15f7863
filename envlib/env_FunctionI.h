// Functors over one value of a variable, and the ones the library provides.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// Applied to one value at a time by a parameter's Apply (result ignored) and
// Find (true ends the search); it may change the value it is given.
class env_FunctionI {
  public:
    virtual ~env_FunctionI() {}
    virtual BooleanT Do(StringC& p_Value) = 0;
};

// A functor holding the text it compares with or appends.
class env_FunStrCmpC : public env_FunctionI {
  public:
    explicit env_FunStrCmpC(const StringC& p_Str) : m_StrR(p_Str) {}

  protected:
    const StringC m_StrR;
};

// True when the value is below the text (case-sensitive).
class env_FunStrCmpLtC : public env_FunStrCmpC {
  public:
    using env_FunStrCmpC::env_FunStrCmpC;
    BooleanT Do(StringC& p_Value) override;
};

// True when the value is above the text.
class env_FunStrCmpGtC : public env_FunStrCmpC {
  public:
    using env_FunStrCmpC::env_FunStrCmpC;
    BooleanT Do(StringC& p_Value) override;
};

// True when the value equals the text.
class env_FunStrCmpEqC : public env_FunStrCmpC {
  public:
    using env_FunStrCmpC::env_FunStrCmpC;
    BooleanT Do(StringC& p_Value) override;
};

// Appends the text to the value in place; true.
class env_FunStrAppendC : public env_FunStrCmpC {
  public:
    using env_FunStrCmpC::env_FunStrCmpC;
    BooleanT Do(StringC& p_Value) override;
};
