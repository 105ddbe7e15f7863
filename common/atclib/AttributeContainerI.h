// AttributeContainerI: named attributes, each an ordered list of strings,
// with a one-line text form.
#pragma once

#include "common/comlib/IUnknown.h"
#include "common/string/api/StringC.h"

class StringArrayC;

// {CEA7A3B6-F8BB-4844-A8FE-F09812EC18F9}
inline constexpr JEXGUID IID_AttributeContainerI = {
    0xCEA7A3B6, 0xF8BB, 0x4844, {0xA8, 0xFE, 0xF0, 0x98, 0x12, 0xEC, 0x18, 0xF9}};

// Result codes besides the generic ones (message set 0xAD).
constexpr ErrorT c_atcErrNoAttribute = 0xE0AD0065;   // the attribute does not exist
constexpr ErrorT c_atcErrBadIndex = 0xE0AD0067;      // attribute index out of range

// Thirteen slots in this order (a binary interface). Names are compared
// exactly; values keep their order.
class AttributeContainerI : public IUnknown {
public:
    virtual JexResultT ExistsAttribute(StringC name, BooleanT* exists) = 0;
    virtual JexResultT GetNumAttributes(long* count) = 0;
    // The name at index in container order.
    virtual JexResultT GetAttributeName(long index, StringC* name) = 0;
    virtual JexResultT DeleteAttribute(StringC name) = 0;
    // The first value; the empty text for an empty list.
    virtual JexResultT GetAttribute(StringC name, StringC* value) = 0;
    virtual JexResultT SetAttribute(StringC name, StringC value) = 0;
    // The container's own list, valid until the attribute is set again,
    // deleted or the container is cleared.
    virtual JexResultT GetAttribute(StringC name, const StringArrayC** values) = 0;
    // A copy of values (null: an empty list).
    virtual JexResultT SetAttribute(StringC name, const StringArrayC* values) = 0;
    // name=v1,v2 name2=... with " ", "=", "," and "\" escaped by "\".
    virtual JexResultT Serialize(StringC* text) = 0;
    // Replaces the content by the attributes of text.
    virtual JexResultT Deserialize(StringC text) = 0;

protected:
    ~AttributeContainerI() = default;
};
