// XmlParentI: a bound element that holds child elements.
#pragma once

#include <cstddef>

#include "common/xmlbind/XmlNodeI.h"

// Slot order: those of XmlNodeI, then numChildren, getChild.
class XmlParentI : public XmlNodeI {
public:
    virtual size_t numChildren() = 0;
    // The child at index (not handed over), null past the end.
    virtual XmlNodeI* getChild(size_t index) = 0;
};
