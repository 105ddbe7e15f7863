// RegKeyC: one key of the configuration store named by a root handle and a
// path, opened lazily with the access it needs.
#pragma once

#include "common/comlib/JexTypes.h"
#include "common/confapi/api/ConfRegistryI.h"
#include "common/containr/AtomicM.h"
#include "common/reglib/RegErrorC.h"
#include "common/string/api/StringC.h"

class JexRegValueI;
class StringArrayC;

// The registry view a caller asks for; every view addresses the same keys here.
enum RegViewE {
    ERegView_Actual = 0,
    ERegView_WOW64_64KEY = 1,
    ERegView_WOW64_32KEY = 2,
    ERegView_WOW64_FIND = 3
};

// Access masks (the store ignores them; they decide when a key reopens).
constexpr ConfRegSAMT c_regAccessRead = 0x20019;
constexpr ConfRegSAMT c_regAccessReadWrite = 0x2001F;
constexpr ConfRegSAMT c_regAccessWrite = 0x20006;

// Owns the handles it opened (its own reference on the root and the key's
// handle); not copyable. One object is used by one thread at a time.
class RegKeyC {
public:
    // Opens the root at once; a failure shows later as 0xE0A60002.
    RegKeyC(ConfRegKeyT root, const char* subKey, RegViewE view = ERegView_Actual);
    virtual ~RegKeyC();

    // *missing (when asked) is a new array the caller frees with delete[]:
    // the first missing component and all below it, null when the key exists.
    RegErrorC ExistsKey(JexBooleanT* exists, const char** missing = nullptr);
    // Creates the key and the missing keys above it; it stays open.
    RegErrorC CreateKey();
    // Only a key without subkeys and values.
    RegErrorC DeleteKey();
    // The key with everything below it.
    RegErrorC DestroyKey();
    RegErrorC ExistsValue(const char* name, JexBooleanT* result);
    RegErrorC GetValue(const char* name, JexRegValueI* value);
    // A new value object of the stored type, with one reference the caller
    // releases; *value is unchanged on an error.
    RegErrorC GetValue(StringC name, JexRegValueI** value);
    RegErrorC SetValue(const char* name, JexRegValueI* value);
    // Null names the value with the empty name.
    RegErrorC DeleteValue(const char* name);
    // names is a new list owned by the caller, also when enumeration failed
    // part-way; unchanged when the key could not be opened.
    RegErrorC GetAllKeys(StringArrayC*& names);
    RegErrorC GetAllValues(StringArrayC*& names);

    ConfRegKeyT& HKey() { return m_HKey; }

    // A root of HKCR, HKCU, HKLM, HKU, HKCC by long or short name in any
    // ASCII case; 0 for null or another name.
    static ConfRegKeyT StringToHKEY(const char* name);
    // The long name of one of those roots; "" for any other handle.
    static const char* HKEYToString(ConfRegKeyT root);
    static StringC HKEYToShortString(ConfRegKeyT root);
    // The store of the process, looked up once (safe to race).
    static ConfRegistryI* GetRegistry();

protected:
    RegErrorC OpenRoot(ConfRegSAMT access);
    RegErrorC OpenKey();
    RegErrorC OpenKey(ConfRegSAMT access);
    // One open through the store; 0 on failure.
    static ConfRegKeyT OpenKey(ConfRegKeyT root, const StringC& subKey, ConfRegSAMT access);
    // Closes m_HKey and sets it to 0, also when closing failed.
    RegErrorC CloseKey();
    static RegErrorC CloseKey(ConfRegKeyT handle);
    // Non-recursive delete through the store; access is not used.
    ErrorT DeleteKey(ConfRegKeyT root, const StringC& subKey, ConfRegSAMT access) const;
    RegErrorC DestroyKey(ConfRegKeyT root, const StringC& subKey) const;

public:
    ConfRegKeyT m_Root;
    ConfRegSAMT m_RootAccessMode;
    ConfRegKeyT m_HKey;
    ConfRegSAMT m_AccessMode;
    StringC m_SubKey;

    static ConfRegistryI* m_Reg;
    static AtomicM<unsigned char> m_TriedReg;

private:
    RegKeyC(const RegKeyC&);
    RegKeyC& operator=(const RegKeyC&);

    // "<long root name>\<path>" for the trace lines.
    StringC KeyPath() const;
    RegErrorC Enumerate(StringArrayC*& names, bool keys);
};
