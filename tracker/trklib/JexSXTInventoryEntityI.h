// JexSXTInventoryEntityI: one inventory element as providers and plug-ins
// see it: the attribute collection of the component model followed by the
// child-element operations. Texts are 8-bit strings in the system encoding;
// texts handed out are JexStringTC copies that the caller frees.
#pragma once

#include "common/atclib/JexAttributeCollectionI.h"
#include "common/comlib/JexTypes.h"

inline constexpr JEXGUID IID_JexSXTInventoryEntity = {
    0x890322A4, 0xFFF9, 0x11D3, {0xA2, 0x05, 0x00, 0x20, 0xAF, 0x76, 0x76, 0x58}};

// Slot order (a binary interface): the attribute collection's eight
// (QueryInterface, AddRef, Release, get_Item, get__NewEnum, get_Count, Add,
// AttributeExists), then CreateEntity, FindEntity, AddEntity, RemoveEntity,
// GetEntityCount, GetType.
class JexSXTInventoryEntityI : public JexAttributeCollectionI {
public:
    // A new unattached element of that tag with one reference for the caller.
    virtual JexResultT CreateEntity(JexStringT type, JexSXTInventoryEntityI** entity) = 0;
    // The first child of that tag (any tag for "") after `after` (or from
    // the first), with one new reference; 0x80000001 and null when none.
    virtual JexResultT FindEntity(JexStringT type, JexSXTInventoryEntityI* after,
                                  JexSXTInventoryEntityI** entity) = 0;
    // Appends the element (one reference taken by the list).
    virtual JexResultT AddEntity(JexSXTInventoryEntityI* entity) = 0;
    // Takes the element out of the list and gives up the list's reference.
    virtual JexResultT RemoveEntity(JexSXTInventoryEntityI* entity) = 0;
    virtual JexResultT GetEntityCount(JexLongT* count) = 0;
    virtual JexResultT GetType(JexStringT* type) = 0;

protected:
    ~JexSXTInventoryEntityI() = default;
};
