// JexAttributeCollectionI: a string-valued collection of named items, the
// view components get of preferences, inventory elements and server
// locations. Each implementer tells its own behaviour.
#pragma once

#include "common/comlib/IUnknown.h"

// {B6B615A1-9245-11D3-9C08-004005E12D13}
inline constexpr JEXGUID IID_JexAttributeCollectionI = {
    0xB6B615A1, 0x9245, 0x11D3, {0x9C, 0x08, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};

// Eight slots in this order (a binary interface). Names and values are
// NUL-terminated 8-bit texts in the system encoding.
class JexAttributeCollectionI : public IUnknown {
public:
    // *value: a copy the caller frees with JexStringTC::FreeJexStringT.
    virtual JexResultT get_Item(JexStringT name, JexStringT* value) = 0;
    // An enumerator over the items, where the implementer provides one.
    virtual JexResultT get__NewEnum(IUnknown** enumerator) = 0;
    virtual JexResultT get_Count(JexLongT* count) = 0;
    // Sets the named item.
    virtual JexResultT Add(JexStringT name, JexStringT value) = 0;
    virtual JexResultT AttributeExists(JexStringT name, JexBooleanT* exists) = 0;

protected:
    ~JexAttributeCollectionI() = default;
};
