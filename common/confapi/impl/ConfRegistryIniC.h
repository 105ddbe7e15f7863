// ConfRegistryIniC: the configuration store over attached INI files.
#pragma once

#include <string>
#include <vector>

#include "common/confapi/api/ConfRegistryI.h"
#include "common/confapi/impl/ConfRegIniFileC.h"
#include "common/confapi/impl/ConfRegKeyC.h"
#include "common/containr/ArrayM.h"
#include "common/containr/HashFunctors.h"
#include "common/containr/HashMapM.h"

// Every key below the base key of an attached file (its root's long name,
// a backslash and its sub key) is the section of that file named by its
// path below the base key; its values are that section's entries. Key
// names compare with StringC::equalCI; inside a file, section and value
// names compare as the preference file compares them (ASCII letters
// without regard to case).
//
// Every change is saved at once (with write-through on): under the file's
// lock, merged into the file as it is on disk, through a temporary file
// renamed over it. A change whose save fails stays in memory for the next
// save; the operation then returns c_confErrNotSupported.
//
// Names and values that cannot be one INI line (CR, LF or U+0000 anywhere,
// '=' in a value name, ']' in a section) are refused with c_errBadArgument.
//
// Takes no lock: its callers serialise their calls.
class ConfRegistryIniC : public ConfRegistryI {
public:
    ConfRegistryIniC();
    ErrorT ExistsBytes(ConfRegKeyT hKey, StringC subKey, StringC valueName, ConfRegKeyT* handle,
                       ConfRegSAMT samDesired) override;
    ErrorT ReadBytes(ConfRegKeyT hKey, StringC subKey, StringC valueName, UCharT* value,
                     ULongT* size, ULongT* type) override;
    ErrorT ReadString(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                      StringC* value) override;
    ErrorT ReadStringArray(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                           StringArrayC** value) override;
    ErrorT ReadDWord(ConfRegKeyT hKey, StringC subKey, StringC valueName, ULongT* value) override;
    ErrorT StartEnumerate(ConfRegKeyT hKey, StringC subKey, ConfRegKeyT* handle) override;
    ErrorT GetEnumeratedValue(ConfRegKeyT handle, ULongT index, StringC* valueName,
                              ULongT* valueType, UCharT* value, ULongT* valueSize) override;
    ErrorT GetEnumeratedKey(ConfRegKeyT handle, ULongT index, StringC* keyName) override;
    ErrorT EndEnumerate(ConfRegKeyT handle) override;
    ErrorT CreateKey(ConfRegKeyT hKey, StringC subKey, ConfRegKeyT* handle) override;
    ErrorT CreateBytes(ConfRegKeyT hKey, StringC subKey, StringC valueName, ULongT dwType,
                       const UCharT* data, ULongT len) override;
    ErrorT CreateString(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                        StringC value) override;
    ErrorT CreateStringArray(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                             StringArrayC* value) override;
    ErrorT CreateDWord(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                       ULongT value) override;
    ErrorT DeleteValue(ConfRegKeyT hKey, StringC subKey, StringC valueName) override;
    ErrorT DeleteKey(ConfRegKeyT hKey, StringC subKey, BooleanT nonEmpty) override;
    ErrorT ExtractKeyComponents(StringC fullKey, ConfRegKeyT* root, StringC* subKey,
                                StringC* valueName) override;
    ConfRegKeyT StringToHKEY(StringC root) override;
    StringC HKEYToLongString(ConfRegKeyT root) override;
    StringC HKEYToShortString(ConfRegKeyT root) override;
    ErrorT SetCurrentUserRoot(StringC subKey) override;
    ErrorT ConnectNetworkRegistry(StringC computername, ConfRegKeyT root,
                                  ConfRegKeyT* key) override;
    ErrorT OpenKey(ConfRegKeyT hKey, StringC subKey, ConfRegSAMT samDesired,
                   ConfRegKeyT* handle) override;
    ErrorT CloseKey(ConfRegKeyT hKey) override;
    ErrorT AddIniFile(StringC path, StringC rootKey, StringC subKey) override;
    ErrorT SetWriteThrough(BooleanT writethru) override;
    // Deletes every attached file object.
    virtual ~ConfRegistryIniC();

    // Attempts, one second apart, to take a file's lock before a save
    // gives up (20 unless set).
    void setLockWait(unsigned int seconds) { m_lockWait = seconds; }

    // Stands for every attached file in the two operations below.
    static constexpr int c_allFiles = 10000;

    typedef HashMapM<unsigned long, ConfRegKeyC, hashOf<unsigned long>, equal<unsigned long>>
        KeyTableT;

    ArrayM<ConfRegIniFileC*> m_iniFiles;  // owned, in order of attachment
    KeyTableT m_openKeys;                 // by handle
    ULongT m_keyIndex;                    // the next handle
    BooleanT m_writeThru;
    unsigned int m_lockWait;

private:
    // The names of one key's subkeys in enumeration order, made by the
    // first GetEnumeratedKey of them and kept while its file's sections
    // stay as they were: enumerating them all reads the sections once.
    struct SubkeysT {
        const PrefsC* m_prefs = nullptr;
        unsigned long long m_version = 0;
        StringC m_key;
        std::vector<StringC> m_names;
    };
    // The subkeys of key, from the cache when it still holds.
    const std::vector<StringC>& subkeysOf(ConfRegKeyC& key);

    ErrorT ConfRegOpenKeyEx(ConfRegKeyT hKey, const StringC& subKey, ConfRegSAMT samDesired,
                            ConfRegKeyT* phkResult);
    ErrorT ConfRegCloseKey(ConfRegKeyT hKey);
    ErrorT ConfRegQueryValueEx(ConfRegKeyT hKey, const StringC& valueName, ULongT* lpType,
                               UCharT* lpData, ULongT* size);
    ErrorT ConfRegSetValueEx(ConfRegKeyT hKey, const StringC& valueName, ULongT type,
                             const UCharT* data, ULongT len);
    ErrorT ConfRegDeleteValue(ConfRegKeyT hKey, const StringC& valueName);
    ErrorT ConfRegDeleteKey(ConfRegKeyT hKey);
    // Re-reads the file at that index, or every file, when changed on disk.
    ErrorT ConfRegUpdateIniCache(int fileIndex);
    // Saves the file at that index; for c_allFiles every file changed
    // while writes were held (results ignored).
    ErrorT ConfRegSaveIniFile(int fileIndex);

    // The table entry of a handle, or null.
    ConfRegKeyC* GetOpenKey(ConfRegKeyT hKey);
    // The entry of an open file key: c_confErrBadHandle when the handle is
    // not open, c_confErrNotFound for a root or structural key.
    ErrorT GetFileKey(ConfRegKeyT hKey, ConfRegKeyC** key);
    // The full name of an open key; "" for an unknown handle.
    StringC GetOpenKeyString(ConfRegKeyT hKey);

    // The first attached file whose base key is a proper ancestor of the
    // full key name, with the key's section name in it; null for none.
    ConfRegIniFileC* fileFor(const StringC& fullName, StringC* section);
    // The handle of a table entry with that full name (case ignored),
    // structural keys and roots only when fileless; 0 for none.
    ConfRegKeyT handleOfName(const StringC& fullName, bool filelessOnly);
    ConfRegKeyT addKey(const StringC& key, ConfRegIniFileC* file, int refCount);
    // Saves one file: c_confErrNotSupported when it could not be written.
    ErrorT saveFile(ConfRegIniFileC* file);
    // Removes the file at that index, moving its keys to replacement.
    void detachFile(size_t index, ConfRegIniFileC* replacement);

    SubkeysT m_subkeys;
};
