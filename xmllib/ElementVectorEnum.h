// Walks a vector of Element* in order.
#pragma once

#include "common/stllib/stl_ListIteratorI.h"
#include "common/stllib/stl_VectorC.h"
#include "xmllib/Enumeration.h"
#include "xmllib/xml_MemoryAllocatorC.h"

class ElementVectorEnum : public Enumeration {
public:
    XML_RECORDED(TYPE_ELEMENT_VECTOR_ENUM)

    // vec is not owned.
    explicit ElementVectorEnum(stl_VectorC* v) : vec(v), iter(v) {}
    void firstElement() override { iter = stl_iterator(vec); }
    BooleanT hasMoreElements() override { return !iter.IsDone(); }
    void* nextElement() override {
        void* item = iter.CurrentItem();
        if (item != nullptr) iter.Next();
        return item;
    }

    stl_VectorC* vec;
    stl_iterator iter;
};
