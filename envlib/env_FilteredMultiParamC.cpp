/*
 * Puts the option bits in front of env_MultiParamC: Add and Set pass the text through FilterString
 * first and test the result, so the rules apply to what would be stored. Duplicates are found by a
 * linear scan in holder.
 */
#include "envlib/env_FilteredMultiParamC.h"

#include "envlib/env_FilteredMonoParamC.h"

namespace {

BooleanT isUnique(const env_EnvOptsC& p_Opts) { return p_Opts.IsSet(env_EnvOptsC::values_unique); }

BooleanT isSorted(const env_EnvOptsC& p_Opts) { return p_Opts.IsSet(env_EnvOptsC::values_sorted); }

}  // namespace

env_FilteredMultiParamC::env_FilteredMultiParamC() : env_MultiParamC(0, 0) {
    m_Opts.Set(env_EnvOptsC::values_multi, 1);
}

env_FilteredMultiParamC::env_FilteredMultiParamC(const env_EnvOptsC& p_Opts)
    : env_MultiParamC(isSorted(p_Opts), isUnique(p_Opts)) {
    // Add reads these bits, so they must be in place before a value goes in; the constructors that
    // take values delegate here for that reason.
    m_Opts = p_Opts;
}

env_FilteredMultiParamC::env_FilteredMultiParamC(const env_EnvOptsC& p_Opts,
                                                 const env_MonoParamC& p_Value)
    : env_FilteredMultiParamC(p_Opts) {
    Add(p_Value.Get(), 0);
    // A successful Add leaves the cursor past the end, so it is brought back to the first element.
    First();
}

env_FilteredMultiParamC::env_FilteredMultiParamC(const env_EnvOptsC& p_Opts,
                                                 env_MultiParamC& p_Values)
    : env_FilteredMultiParamC(p_Opts) {
    p_Values.First();
    // Counting is needed because Next stays on the last value and never runs off the end.
    for (int i = p_Values.Count(); i > 0; --i) {
        Add(p_Values.Get(), 0);
        p_Values.Next();
    }
    First();
}

env_FilteredMultiParamC::env_FilteredMultiParamC(const env_FilteredMonoParamC& p_Value)
    : env_FilteredMultiParamC(p_Value.GetOpts()) {
    m_Opts.Set(env_EnvOptsC::values_multi, 1);
    const StringC value = p_Value.Get();
    // The qualified call bypasses the Add of this class, which would refuse an empty value without
    // allow_empty.
    env_MultiParamC::Add(value, 0);
    First();
}

env_FilteredMultiParamC::env_FilteredMultiParamC(const env_FilteredMultiParamC& p_Other)
    : env_MultiParamC(p_Other) {
    // The base copy starts with default options, so they are carried over here.
    m_Opts = p_Other.m_Opts;
}

StringC env_FilteredMultiParamC::FilterString(const StringC& p_Value) const { return p_Value; }

const stl_ListItemS* env_FilteredMultiParamC::holder(const StringC& p_Text,
                                                     const stl_ListItemS* p_Except) const {
    for (const stl_ListItemS* node = m_oContents.begin(); node != nullptr; node = node->pNext) {
        if (node != p_Except && element(node)->Get() == p_Text) return node;
    }
    return nullptr;
}

// A refused value leaves list and cursor untouched. Under values_unique, a list of a and b refuses
// "a" but takes "A".
BooleanT env_FilteredMultiParamC::Add(const StringC& p_Value, unsigned char p_Flag) {
    const StringC f = FilterString(p_Value);
    if (f.isEmpty() && !m_Opts.IsSet(env_EnvOptsC::allow_empty)) return 0;
    if (m_Opts.IsSet(env_EnvOptsC::values_unique) && holder(f, nullptr) != nullptr) return 0;
    return env_MultiParamC::Add(f, p_Flag);
}

void env_FilteredMultiParamC::Set(const StringC& p_Value) {
    const StringC f = FilterString(p_Value);
    if (f.isEmpty() && !m_Opts.IsSet(env_EnvOptsC::allow_empty)) return;
    const stl_ListItemS* current = m_iCurrent.ListItem();
    if (current == nullptr) {
        // Add filters f a second time, so an overriding FilterString should leave its own result
        // unchanged.
        Add(f, 0);
        return;
    }
    if (element(current)->Get() == f) return;
    // The current element is left out of the scan because its text is about to be replaced. With
    // a, b, c and the cursor on c, setting "a" removes c and leaves the cursor on b.
    if (m_Opts.IsSet(env_EnvOptsC::values_unique) && holder(f, current) != nullptr) {
        // The list keeps f once, at its old place.
        Remove();
        return;
    }
    element(current)->Set(f);
}
