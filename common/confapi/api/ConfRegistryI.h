// ConfRegistryI: the registry-style tree of keys and values over INI files.
#pragma once

#include "common/confapi/api/ConfRegTypes.h"
#include "common/string/api/StringC.h"

class StringArrayC;

// The 26 slots are a binary interface between the deliverables: keep the
// declaration order. There is no virtual destructor; the store lives as
// long as the process. Every successful OpenKey (and StartEnumerate) is
// matched by one CloseKey (EndEnumerate). Callers serialise their use.
class ConfRegistryI {
public:
    // Opens subKey; with a value name, tells whether the value exists. With
    // handle the key stays open (also when the value is missing).
    virtual ErrorT ExistsBytes(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                               ConfRegKeyT* handle, ConfRegSAMT samDesired) = 0;
    // The value's text with its zero byte; with value or size null only its
    // size. c_confErrMoreData (size unchanged) when it does not fit.
    virtual ErrorT ReadBytes(ConfRegKeyT hKey, StringC subKey, StringC valueName, UCharT* value,
                             ULongT* size, ULongT* type) = 0;
    virtual ErrorT ReadString(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                              StringC* value) = 0;
    // Not supported.
    virtual ErrorT ReadStringArray(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                   StringArrayC** value) = 0;
    // The text as a number (base prefixes, trailing text ignored); a
    // negative number is c_confErrNotFound.
    virtual ErrorT ReadDWord(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                             ULongT* value) = 0;
    virtual ErrorT StartEnumerate(ConfRegKeyT hKey, StringC subKey, ConfRegKeyT* handle) = 0;
    virtual ErrorT GetEnumeratedValue(ConfRegKeyT handle, ULongT index, StringC* valueName,
                                      ULongT* valueType, UCharT* value, ULongT* valueSize) = 0;
    virtual ErrorT GetEnumeratedKey(ConfRegKeyT handle, ULongT index, StringC* keyName) = 0;
    virtual ErrorT EndEnumerate(ConfRegKeyT handle) = 0;
    virtual ErrorT CreateKey(ConfRegKeyT hKey, StringC subKey, ConfRegKeyT* handle) = 0;
    // Stores data up to its first zero byte; dwType and len are not used.
    virtual ErrorT CreateBytes(ConfRegKeyT hKey, StringC subKey, StringC valueName, ULongT dwType,
                               const UCharT* data, ULongT len) = 0;
    virtual ErrorT CreateString(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                StringC value) = 0;
    // Not supported.
    virtual ErrorT CreateStringArray(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                     StringArrayC* value) = 0;
    virtual ErrorT CreateDWord(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                               ULongT value) = 0;
    virtual ErrorT DeleteValue(ConfRegKeyT hKey, StringC subKey, StringC valueName) = 0;
    // Without nonEmpty only a key without subkeys and values is deleted.
    virtual ErrorT DeleteKey(ConfRegKeyT hKey, StringC subKey, BooleanT nonEmpty) = 0;
    // Splits "root\sub\key\value"; each out-argument may be null.
    virtual ErrorT ExtractKeyComponents(StringC fullKey, ConfRegKeyT* root, StringC* subKey,
                                        StringC* valueName) = 0;
    // The root of that long or short name (case counts); 0 for any other.
    virtual ConfRegKeyT StringToHKEY(StringC root) = 0;
    virtual StringC HKEYToLongString(ConfRegKeyT root) = 0;
    virtual StringC HKEYToShortString(ConfRegKeyT root) = 0;
    // Not supported.
    virtual ErrorT SetCurrentUserRoot(StringC subKey) = 0;
    // Not supported.
    virtual ErrorT ConnectNetworkRegistry(StringC computername, ConfRegKeyT root,
                                          ConfRegKeyT* key) = 0;
    virtual ErrorT OpenKey(ConfRegKeyT hKey, StringC subKey, ConfRegSAMT samDesired,
                           ConfRegKeyT* handle) = 0;
    virtual ErrorT CloseKey(ConfRegKeyT hKey) = 0;
    // Attaches the INI file under rootKey (either name) and subKey; a file
    // attached earlier under the same base key is replaced.
    virtual ErrorT AddIniFile(StringC path, StringC rootKey, StringC subKey) = 0;
    // Switched off, changes stay in memory (reads see them); switched on,
    // saves at once every attached file changed meanwhile, and only those,
    // and the next read looks at every file again, whatever the time of
    // the last look (what another process saved in that second is seen):
    // 0, or the first save's failure (errno set to its reason).
    virtual ErrorT SetWriteThrough(BooleanT writethru) = 0;

protected:
    ~ConfRegistryI() {}
};
