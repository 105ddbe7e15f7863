// A list of values with a cursor. The cursor is state shared by every reader:
// Add, Last and a failed Find leave it past the end, where Get answers the
// empty text and Set appends.
#pragma once

#include "common/stllib/stl_ListC.h"
#include "common/stllib/stl_ListIteratorI.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"

class env_MonoParamC;

class env_MultiParamC : public SxlEnvParamI {
  public:
    // Empty, cursor past the end. p_Sorted is true only for values_sorted
    // lists, p_Unique for values_unique ones; the list itself neither orders
    // nor deduplicates values by their text.
    env_MultiParamC(BooleanT p_Sorted, BooleanT p_Unique);
    // One element holding the value, even an empty one; cursor on it.
    explicit env_MultiParamC(const env_MonoParamC& p_Value);
    // All values in order, default options; cursor on the first.
    env_MultiParamC(const env_MultiParamC& p_Other);
    ~env_MultiParamC() override;

    // Overwrites the value at the cursor; past the end calls Add.
    void Set(const StringC& p_Value) override;
    StringC Get() const override;
    // Appends without any check; cursor past the end; true.
    BooleanT Add(const StringC& p_Value, unsigned char p_Flag) override;
    // Removes the element at the cursor; the cursor goes to the one before
    // (the new first one when the first was removed).
    void Remove() override;
    void First() override;
    void Last() override;
    // Stays on the last element, and past the end.
    void Next() override;
    // Stays on the first element; past the end it moves onto the last one.
    void Prev() override;
    BooleanT IsFirst() const override;
    // True on the last element, past the end and for an empty list.
    BooleanT IsLast() const override;
    BooleanT IsEmpty() const override;
    int Count() const override;
    // Do on every value in order; then the cursor goes to the first.
    void Apply(env_FunctionI& p_Function) override;
    // From the cursor on; the cursor stops on the hit, or goes past the end.
    BooleanT Find(env_FunctionI& p_Function) override;
    env_EnvOptsC& GetOpts() override;
    const env_EnvOptsC& GetOpts() const override;

    // The text Get answers past the end.
    static const StringC m_sNULL;

  protected:
    // Appends an element holding the value; the cursor is not moved.
    void append(const StringC& p_Value);
    // The element of a node.
    static env_MonoParamC* element(const stl_ListItemS* p_Node);

    env_EnvOptsC m_Opts;
    stl_ListC m_oContents;
    stl_iterator m_iCurrent;

  private:
    env_MultiParamC& operator=(const env_MultiParamC&);

    friend struct env_LayoutCheckT;
};
