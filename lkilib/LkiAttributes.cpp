/*
 * Reads and writes attributes as variables of an environment, in two directions. GetItem, Count,
 * Add, Exists and Value work on the environment itself, turning raw text into StringC and then
 * into default lookup options. Item and SetItem go through the collection interface instead, so
 * they serve any object that implements it. LoadKey fills an environment from a registry key and
 * then takes the lock markers out again.
 */
#include "lkilib/LkiAttributes.h"

#include <cstring>
#include <vector>

#include "common/atclib/JexAttributeCollectionI.h"
#include "common/comlib/IUnknown.h"
#include "common/string/api/Sys8C.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "envlib/env_LockMarker.h"
#include "envlib/env_OptFunctionI.h"

namespace {

StringC textOf(const char* p_Text) {
    // Null text becomes the empty string, which is why Add accepts a null value and stores it as
    // empty.
    return p_Text != nullptr ? StringC(p_Text, StringC::CC_SYS8) : StringC();
}

env_EnvOptsC optsOf(const StringC& p_Name) {
    return env_EnvOptsC(p_Name, env_EnvOptsC::options_default);
}

JexResultT badArgument() { return toJexResult(c_errBadArgument); }

// Collects the names of the lock markers among the variables.
class MarkerNamesC : public env_OptFunctionI {
public:
    BooleanT Do(const StringC& p_Name, SxlEnvParamI& /*p_Param*/) override {
        if (env_IsLockMarker(p_Name)) {
            m_Names.push_back(p_Name);
        }
        return 1;
    }
    std::vector<StringC> m_Names;
};

}  // namespace

namespace lki_Attributes {

JexResultT GetItem(env_EnvironmentC& p_Env, JexStringT p_Name, JexStringT* p_Value) {
    if (p_Value == nullptr) {
        return badArgument();
    }
    *p_Value = nullptr;
    // The out value is already null at this point, so a caller that passes a null name can still
    // free its result.
    if (p_Name == nullptr) {
        return badArgument();
    }
    const StringC value = p_Env.Get(optsOf(textOf(p_Name))).Get();
    *p_Value = JexStringTC(value, JexStringTC::OUT_PARAM).value();
    return 0;
}

JexResultT NewEnum(IUnknown** p_Out) {
    if (p_Out == nullptr) {
        return badArgument();
    }
    *p_Out = nullptr;
    return toJexResult(c_errUnsupported);
}

JexResultT Count(env_EnvironmentC& p_Env, JexLongT* p_Count) {
    if (p_Count == nullptr) {
        return badArgument();
    }
    *p_Count = static_cast<JexLongT>(p_Env.NumKeys());
    return 0;
}

JexResultT Add(env_EnvironmentC& p_Env, JexStringT p_Name, JexStringT p_Value) {
    if (p_Name == nullptr) {
        return badArgument();
    }
    p_Env.Get(optsOf(textOf(p_Name))).Set(textOf(p_Value));
    return 0;
}

// A null name is answered with false and success, whereas GetItem and Add refuse it as a bad
// argument.
JexResultT Exists(env_EnvironmentC& p_Env, JexStringT p_Name, JexBooleanT* p_Exists) {
    if (p_Exists == nullptr) {
        return badArgument();
    }
    *p_Exists = p_Name != nullptr && p_Env.Exists(textOf(p_Name)) != 0;
    return 0;
}

StringC Value(const env_EnvironmentC& p_Env, const char* p_Name) {
    return p_Env.Get(optsOf(StringC(p_Name, StringC::CC_ASCII))).Get();
}

void LoadKey(env_EnvironmentC& p_Env, const StringC& p_Key) {
    EnvMSWPreferencesC prefs(&p_Env);
    prefs.GetFromRegistry(p_Key, StringC());
    MarkerNamesC markers;
    p_Env.Apply(markers);
    // Removal waits until Apply has returned, so the set of variables is not changed while it is
    // being walked.
    for (const StringC& name : markers.m_Names) {
        p_Env.Remove(name);
    }
}

StringC Item(JexAttributeCollectionI* p_Object, const char* p_Name) {
    // get_Item takes a non-const string, so the name is copied into a writable buffer; the + 1
    // brings the terminating NUL along.
    std::vector<char> name(p_Name, p_Name + strlen(p_Name) + 1);
    JexStringT text = nullptr;
    StringC value;
    if (succeeded(p_Object->get_Item(name.data(), &text)) && text != nullptr) {
        value = StringC(text, StringC::CC_SYS8);
    }
    // Reached on success and failure alike; text starts as null, so a call that sets nothing
    // leaves nothing to free.
    JexStringTC::FreeJexStringT(text);
    return value;
}

void SetItem(JexAttributeCollectionI* p_Object, const char* p_Name, const StringC& p_Value) {
    std::vector<char> name(p_Name, p_Name + strlen(p_Name) + 1);
    // Held in a local so that the pointer given to Add stays valid for the whole call.
    JexStringTC value(p_Value, JexStringTC::IN_PARAM);
    p_Object->Add(name.data(), value.value());
}

}  // namespace lki_Attributes
