// The 16-byte identifier record of the component model.
#pragma once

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

// The name under which argument lists carry the record.
typedef JEXGUID JEXGuidT;
