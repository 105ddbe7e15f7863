/*
 * Loads preference values from the configuration store's registry into the preferences and writes
 * them back as strings. Overloads that take a key as text open or create it through withKey and
 * hand the handle to the overload that does the work; branch overloads go through the product key
 * and then the policy key. Loading a key walks its value names, gets each option record from
 * m_Preferences and adds the value, followed by its lock markers. Sources are therefore
 * order-dependent: a marker has to arrive after its own value and before later sources. The
 * registry pointer is not kept in the object, and a missing registry gives c_failure.
 */
#include "envlib/EnvMSWPreferencesC.h"

#include <cstdint>
#include <initializer_list>

#include "common/confapi/api/ConfigurationI.h"
#include "common/error/api/ResultCodes.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringTokenizerC.h"
#include "envlib/env_LockMarker.h"
#include "envlib/env_Names.h"

namespace {

const ConfRegSAMT c_readAccess = 0x20019;
const ULongT c_typeMultiString = 7;

// Keeps the low 32 bits and reads the top one as a sign, whatever the width of ErrorT: 0x80000001
// becomes -2147483647 as an int32_t.
JexResultT jexResult(ErrorT p_Code) {
    return static_cast<JexResultT>(static_cast<int32_t>(static_cast<uint32_t>(p_Code)));
}

const JexResultT c_failure = jexResult(c_errFailure);

// Gives null when there is no configuration, so callers test the result before using it.
ConfRegistryI* storeRegistry() {
    ConfigurationI* configuration = getConfiguration(1);
    return configuration != nullptr ? configuration->registry() : nullptr;
}

// A key path cut at its first backslash into the hive and the subkey.
struct KeyPathT {
    // "HKLM\Software\X" gives the hive "HKLM" and the subkey "Software\X". Text without a
    // backslash is taken whole as the hive, and the subkey stays empty.
    explicit KeyPathT(const StringC& p_Key) {
        const ssize_t cut = p_Key.find(UCS4T('\\'));
        if (cut < 0) {
            m_hive = p_Key;
        } else {
            m_hive = p_Key.head(static_cast<size_t>(cut));
            m_subkey = p_Key.substr(static_cast<size_t>(cut) + 1);
        }
    }
    StringC m_hive;
    StringC m_subkey;
};

// Opens (p_Create false) or creates the key, runs p_Body on its handle and
// closes it again.
template <typename BodyT>
JexResultT withKey(const StringC& p_Key, BooleanT p_Create, BodyT p_Body) {
    ConfRegistryI* registry = storeRegistry();
    if (registry == nullptr) return c_failure;
    const KeyPathT path(p_Key);
    const ConfRegKeyT hive = registry->StringToHKEY(path.m_hive);
    ConfRegKeyT handle = 0;
    // Only writing creates: reading a key that does not exist returns the store's error and leaves
    // the store as it was.
    const ErrorT rc = p_Create ? registry->CreateKey(hive, path.m_subkey, &handle)
                               : registry->OpenKey(hive, path.m_subkey, c_readAccess, &handle);
    if (failed(rc)) return jexResult(rc);
    // The handle is valid only while the body runs, so a body must not keep it. Its result is
    // returned after the key is closed.
    const JexResultT result = p_Body(handle);
    registry->CloseKey(handle);
    return result;
}

}  // namespace

// m_Preferences is never null, because this object stands in for a missing p_Prefs. An object
// passed in is not deleted here and has to outlive this one.
EnvMSWPreferencesC::EnvMSWPreferencesC(env_EnvironmentI* p_Env, EnvPreferencesC* p_Prefs)
    : EnvPreferencesC(p_Env), m_Preferences(p_Prefs != nullptr ? p_Prefs : this) {}

EnvMSWPreferencesC::~EnvMSWPreferencesC() {}

// ---- Loading ---------------------------------------------------------------

JexResultT EnvMSWPreferencesC::GetFromRegistry(StringC p_Key, StringC p_Separator) {
    return withKey(p_Key, 0, [&](ConfRegKeyT p_Handle) {
        return GetFromRegistry(p_Handle, p_Separator);
    });
}

JexResultT EnvMSWPreferencesC::GetFromRegistry(ConfRegKeyT p_Key, StringC p_Separator) {
    ConfRegistryI* registry = storeRegistry();
    if (registry == nullptr) return c_failure;
    ConfRegKeyT enumeration = 0;
    const ErrorT rc = registry->StartEnumerate(p_Key, StringC(), &enumeration);
    if (failed(rc)) return jexResult(rc);
    StringC name;
    for (ULongT index = 0;; ++index) {
        // Asks for the name alone; the value is read later by GetValueFromRegistry. The first
        // index that cannot be read ends the walk, which is how the end of the values is found.
        if (failed(registry->GetEnumeratedValue(p_Key, index, &name, nullptr, nullptr, nullptr))) {
            break;
        }
        // A marker is read together with its value below. Adding one when the walk meets it could
        // lock the option before its value has arrived.
        if (env_IsLockMarker(name)) continue;
        // The result is dropped, so one value that cannot be read does not stop the rest from
        // loading. The record comes from m_Preferences, but the value is added to this object.
        GetValueFromRegistry(p_Key, m_Preferences->GetOption(name), p_Separator);
    }
    registry->EndEnumerate(enumeration);
    return 0;
}

JexResultT EnvMSWPreferencesC::GetFromRegistry(StringC p_Branch, BooleanT p_AllUsers,
                                               StringC p_Separator) {
    // Product key first: swapping the two calls would change which source wins. Both results are
    // dropped, so a branch absent from either tree is no error.
    GetFromRegistry(GetProductKey(p_Branch, p_AllUsers), p_Separator);
    GetFromRegistry(GetProductAlternateKey(p_Branch, p_AllUsers), p_Separator);
    return 0;
}

JexResultT EnvMSWPreferencesC::GetValueFromRegistry(StringC p_Key, StringC p_Option,
                                                    StringC p_Separator) {
    return GetValueFromRegistry(p_Key, GetOption(p_Option), p_Separator);
}

JexResultT EnvMSWPreferencesC::GetValueFromRegistry(ConfRegKeyT p_Key, StringC p_Option,
                                                    StringC p_Separator) {
    return GetValueFromRegistry(p_Key, GetOption(p_Option), p_Separator);
}

JexResultT EnvMSWPreferencesC::GetValueFromRegistry(StringC p_Key, const env_EnvOptsC& p_Option,
                                                    StringC p_Separator) {
    return withKey(p_Key, 0, [&](ConfRegKeyT p_Handle) {
        return GetValueFromRegistry(p_Handle, p_Option, p_Separator);
    });
}

JexResultT EnvMSWPreferencesC::GetValueFromRegistry(ConfRegKeyT p_Key,
                                                    const env_EnvOptsC& p_Option,
                                                    StringC p_Separator) {
    ConfRegistryI* registry = storeRegistry();
    if (registry == nullptr) return c_failure;
    const StringC name = p_Option.Name();
    ULongT type = c_confRegTypeString;
    // Passes no buffer, to learn only whether the value exists and its type. A missing value
    // returns here, before the markers are tried, so a marker without a value has no effect.
    if (failed(registry->ReadBytes(p_Key, StringC(), name, nullptr, nullptr, &type))) {
        return c_failure;
    }
    const BooleanT isList = p_Option.IsSet(env_EnvOptsC::values_multi);
    JexResultT result = 0;
    StringArrayC* values = nullptr;
    StringC text;
    // If the array read fails, the value still gets a second try as a plain string in the next
    // branch. An array that was read belongs to this method and is deleted once AddValue returns.
    if (type == c_typeMultiString && succeeded(registry->ReadStringArray(p_Key, StringC(), name,
                                                                         &values))) {
        if (isList) {
            AddValue(p_Option, values, 0);
        } else {
            // An option that holds a single value gets the strings joined: "a" and "b" with
            // separator ";" become "a;b".
            AddValue(p_Option, StringTokenizerC::Compose(*values, p_Separator), 0);
        }
        delete values;
    } else if (succeeded(registry->ReadString(p_Key, StringC(), name, &text))) {
        // The reverse case: "a;b" with ";" becomes two values for a multi-value option. It stays
        // one text for other options or when the separator is empty.
        if (!p_Separator.isEmpty() && isList) {
            StringArrayC* pieces = StringTokenizerC::Tokenize(text, p_Separator, 1, 0);
            AddValue(p_Option, pieces, 0);
            delete pieces;
        } else {
            AddValue(p_Option, text, 0);
        }
    } else {
        result = c_failure;
    }
    // Markers come after their value: they lock it against later sources.
    for (const StringC* suffix : {&c_sFxdSuffix, &c_sFixedSuffix}) {
        // Each suffix is tried by name, and a failed read just means that the marker is not there;
        // the result of the value is kept.
        StringC marker;
        if (succeeded(registry->ReadString(p_Key, StringC(), name + *suffix, &marker))) {
            AddValue(name + *suffix, marker, 0);
        }
    }
    return result;
}

JexResultT EnvMSWPreferencesC::GetValueFromRegistry(StringC p_Branch, BooleanT p_AllUsers,
                                                    const env_EnvOptsC& p_Option,
                                                    StringC p_Separator) {
    // Same order as a branch load, product before policy, so a single value ends up as it would
    // after loading the whole branch.
    GetValueFromRegistry(GetProductKey(p_Branch, p_AllUsers), p_Option, p_Separator);
    GetValueFromRegistry(GetProductAlternateKey(p_Branch, p_AllUsers), p_Option, p_Separator);
    return 0;
}

JexResultT EnvMSWPreferencesC::GetValueFromRegistry(StringC p_Branch, BooleanT p_AllUsers,
                                                    StringC p_Option, StringC p_Separator) {
    return GetValueFromRegistry(p_Branch, p_AllUsers, GetOption(p_Option), p_Separator);
}

// ---- Writing ---------------------------------------------------------------

JexResultT EnvMSWPreferencesC::SetToRegistry(StringC p_Key, StringC p_Option,
                                             StringC p_Separator) {
    return SetToRegistry(p_Key, m_Preferences->GetOption(p_Option), p_Separator);
}

JexResultT EnvMSWPreferencesC::SetToRegistry(ConfRegKeyT p_Key, StringC p_Option,
                                             StringC p_Separator) {
    return SetToRegistry(p_Key, m_Preferences->GetOption(p_Option), p_Separator);
}

JexResultT EnvMSWPreferencesC::SetToRegistry(StringC p_Key, const env_EnvOptsC& p_Option,
                                             StringC p_Separator) {
    // The 1 lets withKey create the key, so a first write needs no key prepared beforehand.
    return withKey(p_Key, 1, [&](ConfRegKeyT p_Handle) {
        return SetToRegistry(p_Handle, p_Option, p_Separator);
    });
}

JexResultT EnvMSWPreferencesC::SetToRegistry(ConfRegKeyT p_Key, const env_EnvOptsC& p_Option,
                                             StringC p_Separator) {
    ConfRegistryI* registry = storeRegistry();
    // The array is owned here. It is fetched before the registry test and deleted after it, so it
    // is freed whether or not there is a registry.
    StringArrayC* values = GetMultiValue(p_Option, 1);
    JexResultT result = c_failure;
    if (registry != nullptr) {
        // Several values become one string, "a;b" for "a" and "b" with ";". Loading gives the same
        // list only for a multi-value option, with the same separator and with no value containing
        // it.
        result = jexResult(registry->CreateString(p_Key, StringC(), p_Option.Name(),
                                                  StringTokenizerC::Compose(*values, p_Separator)));
    }
    delete values;
    return result;
}
