// Yields one object once (when it is not null), then nothing; firstElement
// does not restart it.
#pragma once

#include "xmllib/Enumeration.h"
#include "xmllib/xml_MemoryAllocatorC.h"

class EnumWrapper : public Enumeration {
public:
    XML_RECORDED(TYPE_ENUM_WRAPPER)

    explicit EnumWrapper(void* o) : done(0), object(o) {}
    void firstElement() override {}
    BooleanT hasMoreElements() override { return !done && object != nullptr; }
    void* nextElement() override {
        if (!hasMoreElements()) return nullptr;
        done = 1;
        return object;
    }

    BooleanT done;
    void* object;
};
