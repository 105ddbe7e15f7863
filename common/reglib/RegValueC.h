// RegValueC: the base of the registry value classes: reference counting,
// interface query and the store reads and writes they share.
#pragma once

#include "common/containr/AtomicM.h"
#include "common/reglib/JexRegValueI.h"
#include "common/reglib/RegErrorC.h"

typedef unsigned char BYTE;

// The Windows type codes of registry values.
constexpr ULongT c_regTypeSz = 1;
constexpr ULongT c_regTypeExpandSz = 2;
constexpr ULongT c_regTypeBinary = 3;
constexpr ULongT c_regTypeDword = 4;
constexpr ULongT c_regTypeMultiSz = 7;

// Slots after the interface's seven: the destructors, ReadRegistry,
// WriteRegistry. A new object holds one reference; the Release that drops
// the count from 1 deletes it. Objects may also live in a caller's frame.
class RegValueC : public JexRegValueI {
public:
    JexResultT QueryInterface(const JEXGUID& iid, void** out) override;
    JexLongT AddRef() override;
    JexLongT Release() override;

    virtual ~RegValueC();

    // "SZ", "EXPAND_SZ", "BINARY", "DWORD", "MULTI_SZ"; empty for another code.
    static StringC TypeToString(ULongT type);
    // The code of one of those texts in any ASCII case; 0 for null or unknown.
    static ULongT StringToType(const char* text);

protected:
    RegValueC();

    // Reads name under key into *data (a new array of the stored size when
    // *data is null or *size is too small; the old one is freed). type is
    // the type the reader expects: another stored type is 0xE0A6000D.
    virtual RegErrorC ReadRegistry(ConfRegKeyT key, StringC name, ULongT type, BYTE** data,
                                   ULongT* size);
    // Stores size bytes of data, which the store keeps up to their first zero
    // byte: callers hand over zero-terminated text.
    virtual RegErrorC WriteRegistry(ConfRegKeyT key, StringC name, ULongT type, const BYTE* data,
                                    ULongT size);

    // The trace form of a value read or written under name: a mask when the
    // name looks like it holds a secret.
    static StringC Shown(const char* name, const StringC& value);
    // Whether name holds Password, Key or Authentication in any case.
    static bool IsSecretName(const char* name);
    // 0, or the error's code sign-extended.
    static JexResultT ToResult(const RegErrorC& r) {
        return r.IsOK() ? 0 : toJexResult(static_cast<U32BitT>(r.GetErrorT()));
    }

public:
    AtomicM<unsigned long> m_RefCount;

private:
    RegValueC(const RegValueC&) = delete;
    RegValueC& operator=(const RegValueC&) = delete;
};
