// TrkXmlParentI: the bound-node side of an inventory element, with the way
// back from a node to the element object.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/xmlbind/XmlParentI.h"

class TrkInventoryEntityC;

// Slot order: those of XmlParentI, then GetEntity.
class TrkXmlParentI : public XmlParentI {
public:
    // The element with one new reference.
    virtual ErrorT GetEntity(TrkInventoryEntityC** entity) = 0;
};
