// The attribute operations that server locations and rules share: each
// attribute is a variable of the object's own environment.
#pragma once

#include "common/comlib/JexTypes.h"
#include "common/string/api/StringC.h"

class env_EnvironmentC;
class IUnknown;
class JexAttributeCollectionI;

namespace lki_Attributes {

// A heap copy of the attribute's value in *p_Value (created empty when
// missing); 0. A null name or out-pointer: 0x80000006.
JexResultT GetItem(env_EnvironmentC& p_Env, JexStringT p_Name, JexStringT* p_Value);
// 0x80000006 for null, else null in *p_Out and 0x80000008.
JexResultT NewEnum(IUnknown** p_Out);
JexResultT Count(env_EnvironmentC& p_Env, JexLongT* p_Count);
// Replaces the attribute's value; 0.
JexResultT Add(env_EnvironmentC& p_Env, JexStringT p_Name, JexStringT p_Value);
JexResultT Exists(env_EnvironmentC& p_Env, JexStringT p_Name, JexBooleanT* p_Exists);

// The value of the attribute as text; missing reads as empty (and is left
// missing).
StringC Value(const env_EnvironmentC& p_Env, const char* p_Name);
// Loads every value of the key path (hive name, '\', subkey) except the
// lock markers into the environment.
void LoadKey(env_EnvironmentC& p_Env, const StringC& p_Key);

// The named item of a collection through get_Item ("" when it fails).
StringC Item(JexAttributeCollectionI* p_Object, const char* p_Name);
// Sets the named item through Add.
void SetItem(JexAttributeCollectionI* p_Object, const char* p_Name, const StringC& p_Value);

}  // namespace lki_Attributes
