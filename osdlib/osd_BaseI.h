// The base of every node of a software description: the class id and the
// children. Slot order: the destructors, GetClassId, begin, end; the node
// interfaces add their getters from slot 5 on.
#pragma once

#include "osdlib/osd_IteratorC.h"

class osd_BaseI {
public:
    virtual ~osd_BaseI() {}
    virtual unsigned long GetClassId() const = 0;
    virtual osd_IteratorC begin() const = 0;
    virtual osd_IteratorC end() const = 0;
};
