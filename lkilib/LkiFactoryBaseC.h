// The base of the two lkilib factories, whose objects are born with one
// reference (their creator's) rather than none.
#pragma once

#include "common/comlib/ComFactoryC.h"

class LkiFactoryBaseC : public ComFactoryC {
public:
    LkiFactoryBaseC(const StringC& p_Name, const StringC& p_Description)
        : ComFactoryC(p_Name, p_Description) {}
    // CreateObject, the query, then the creation reference given back, so
    // the caller holds exactly the reference the query added (none, the
    // object deleted, when the query fails).
    JexResultT CreateInstance(IUnknown* p_Outer, const JEXGUID& p_Iid, void** p_Out) override;
};
