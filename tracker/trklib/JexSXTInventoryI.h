// JexSXTInventoryI: the inventory document as providers see it.
#pragma once

#include "common/comlib/IUnknown.h"
#include "common/comlib/JexTypes.h"

class JexSXTInventoryEntityI;

inline constexpr JEXGUID IID_JexSXTInventory = {
    0xCCC84A82, 0x00A1, 0x11D4, {0xA2, 0x05, 0x00, 0x20, 0xAF, 0x76, 0x76, 0x58}};

// Slot order (a binary interface): QueryInterface, AddRef, Release,
// GetRootEntity.
class JexSXTInventoryI : public IUnknown {
public:
    // The root element, with one new reference on the document.
    virtual JexResultT GetRootEntity(JexSXTInventoryEntityI** entity) = 0;

protected:
    ~JexSXTInventoryI() = default;
};
