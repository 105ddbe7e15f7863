// The base of every interaction kind. A manager hands out one object per
// kind, looked up by the kind's class id. Slots: destructors, GetClassId.
#pragma once

class ngi_InteractionI {
public:
    virtual ~ngi_InteractionI() {}
    virtual unsigned long GetClassId() const = 0;
};
