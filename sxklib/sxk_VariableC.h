// One variable of a kit variable list: a setting known only to the task, or
// a variable of the process environment that may override the value the
// process already has.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "sxklib/sxk_TagC.h"

class sxk_StringListC;
class sxk_RStringListC;

class sxk_VariableC : public sxk_TagC {
public:
    // The override flag is kept only for an environment variable: a setting
    // never overrides.
    sxk_VariableC(const char* p_sName, const char* p_sValue, BooleanT p_bEnvironment,
                  BooleanT p_bOverride);

    BooleanT IsEnvironment() const { return m_bEnvironment; }
    BooleanT IsOverride() const { return m_bOverride; }
    // A new[] "name=value" string (a null value gives "name=").
    char* NewSetting() const;
    // Compares an entry NAME=value of an environment block with the name:
    // 1 for a null entry; else the case-sensitive comparison of the name's
    // length of characters, and when those agree 0 if the entry goes on
    // with '=', else the entry's next character (PATHX sorts after PATH).
    int CompareName(const char* p_sEntry) const;

    // The escape character of path expansion and the characters it escapes.
    static const char c_cEscapeChar;
    static const char* const c_sCharsToEscape;

    // The program path: an empty string while unset, never null. The
    // pointer stays valid until the next SetSXProgPath.
    static void GetSXProgPath(const char** p_psPath);
    static void SetSXProgPath(const char* p_sPath);
    // The current-user key location (empty while unset); replaced only by
    // a text that is neither null nor empty.
    static const char* GetHKCULocation();
    static void SetHKCULocation(const char* p_sLocation);

    // There is no registry behind the kit on this platform: these answer
    // constantly and change nothing.
    static char* GetRegistry(const char* p_sKey, const char* p_sName);      // null
    static sxk_StringListC* GetRegistrySubKeys(const char* p_sKey);         // null
    static BooleanT ExistsRegistry(const char* p_sKey, const char* p_sName);  // false
    static BooleanT ExistsRegistryKey(const char* p_sKey);                  // false
    static BooleanT KeyAndSubkeysEmpty(const char* p_sKey);                 // false
    static BooleanT SetRegistry(const char* p_sKey, const char* p_sName,
                                const char* p_sValue);                      // false
    static BooleanT CanEditRegistryKey(const char* p_sKey);                 // false
    static void DeleteRegistry(const char* p_sKey, const char* p_sName);
    static void DeleteKeyTree(const char* p_sKey);
    static void SetSXRegistryBase(const char* p_sBase);
    static void GetSXRegistryBase();
    static BooleanT AddRemoveEntryExists(const char* p_sName);              // true
    // A new empty string list (unsorted, unique, owning its strings) that
    // the caller deletes.
    static sxk_StringListC* GetRegistryNames(const char* p_sKey);
    // Deletes the tree of each (key, subkey) pair whose key exists and is
    // empty with all its subkeys; the list stays the caller's.
    static void DeleteEmptyKeys(sxk_RStringListC* p_poList);

private:
    BooleanT m_bEnvironment;
    BooleanT m_bOverride;

    static char* s_sSXProgPath;
    static char* m_sHKCULocation;

    friend struct sxk_VarLayoutCheckT;
};
