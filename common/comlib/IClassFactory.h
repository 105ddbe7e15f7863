// IClassFactory: the interface of class objects, which create the instances
// of one component class.
#pragma once

#include "common/comlib/IUnknown.h"

// Slots: the three of IUnknown, then CreateInstance and LockServer.
class IClassFactory : public IUnknown {
public:
    // A new instance seen as iid in *out, holding the one reference. outer
    // is not used: objects cannot be aggregated.
    virtual JexResultT CreateInstance(IUnknown* outer, const JEXGUID& iid, void** out) = 0;
    // true adds a server lock to ComServerCounterC, false takes one away.
    virtual JexResultT LockServer(JexBooleanT lock) = 0;

protected:
    ~IClassFactory() = default;
};
