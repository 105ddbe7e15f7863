// ComObjectEntryC: one row of a program's or module's class table.
#pragma once

#include "common/comlib/ComFactoryC.h"
#include "common/comlib/ComGuidC.h"

// A class table is an array of entry pointers ended by null; table and
// entries belong to their program or module and live as long as it.
class ComObjectEntryC {
public:
    ComObjectEntryC(const JexGuidT& clsid, ComFactoryCreateFPT create)
        : m_CLSID(clsid), m_Instance(nullptr), m_RegId(0), m_FactoryCreate(create) {}

    ComGuidC m_CLSID;
    // The factory once made (the table's reference), null before.
    ComFactoryC* m_Instance;
    // The registry's handle; 0 while not registered.
    unsigned long m_RegId;
    ComFactoryCreateFPT m_FactoryCreate;
};
