// The 16-byte identifier record of the component model.
#pragma once

#include <cstddef>
#include <cstdio>

#include "common/string/api/BasicTypes.h"

struct JEXGUID {
    U32BitT Data1;
    U16BitT Data2;
    U16BitT Data3;
    U8BitT Data4[8];
};

static_assert(sizeof(JEXGUID) == 16, "JEXGUID is a 16-byte record");

// Field-by-field equality.
inline bool operator==(const JEXGUID& a, const JEXGUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) {
            return false;
        }
    }
    return true;
}
inline bool operator!=(const JEXGUID& a, const JEXGUID& b) { return !(a == b); }

// The names under which argument lists and interfaces carry the record.
typedef JEXGUID JEXGuidT;
typedef JEXGUID JexGuidT;

// The identifiers of the published component object model, constant-
// initialised so that static initialisers of any unit may use them.
inline constexpr JEXGUID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr JEXGUID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr JEXGUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// The brace text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case
// digits) written into out; the count of characters, c_jexGuidTextLen when
// size is at least c_jexGuidTextLen + 1.
constexpr size_t c_jexGuidTextLen = 38;
inline int JexGuidText(const JEXGUID& g, char* out, size_t size) {
    return snprintf(out, size, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                    g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                    g.Data4[5], g.Data4[6], g.Data4[7]);
}
