// IUnknown: the root of every component interface.
#pragma once

#include "common/comlib/JEXGUID.h"
#include "common/comlib/JexTypes.h"

// Exactly three slots in this order and no virtual destructor: plug-ins built
// apart call through this table. An object is destroyed by its own last
// Release, never through this interface.
class IUnknown {
public:
    // Stores the object seen as the interface iid in *out, with one more
    // reference; 0x80000003 with *out null when the object lacks it.
    virtual JexResultT QueryInterface(const JEXGUID& iid, void** out) = 0;
    // The count after the increment.
    virtual JexLongT AddRef() = 0;
    // The count after the decrement; 0 when the object deleted itself.
    virtual JexLongT Release() = 0;

protected:
    ~IUnknown() = default;
};
