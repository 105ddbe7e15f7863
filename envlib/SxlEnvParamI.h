// The value or values of one environment variable, read and written as a
// cursor over a list of texts; a single value behaves as a list of at most
// one. Refusals show only in results: nothing reports errors.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class env_EnvOptsC;
class env_FunctionI;

class SxlEnvParamI {
  public:
    // Slot order is part of the binary contract between deliverables.
    virtual ~SxlEnvParamI() {}
    // Overwrites the value at the cursor (a list past its end appends).
    virtual void Set(const StringC& p_Value) = 0;
    // The value at the cursor; the empty text past the end.
    virtual StringC Get() const = 0;
    // Whether the value was taken. p_Flag is passed on and changes nothing.
    virtual BooleanT Add(const StringC& p_Value, unsigned char p_Flag) = 0;
    virtual void Remove() = 0;
    virtual void First() = 0;
    // Past the end (not onto the last value).
    virtual void Last() = 0;
    virtual void Next() = 0;
    virtual void Prev() = 0;
    virtual BooleanT IsFirst() const = 0;
    virtual BooleanT IsLast() const = 0;
    virtual BooleanT IsEmpty() const = 0;
    virtual int Count() const = 0;
    // The function's Do on every value (results ignored).
    virtual void Apply(env_FunctionI& p_Function) = 0;
    // From the cursor on, the first value whose Do answers true.
    virtual BooleanT Find(env_FunctionI& p_Function) = 0;
    virtual env_EnvOptsC& GetOpts() = 0;
    virtual const env_EnvOptsC& GetOpts() const = 0;
};
