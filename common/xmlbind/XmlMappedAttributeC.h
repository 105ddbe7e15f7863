// XmlMappedAttributeC: an attribute as an element of an XmlAttributeMapC,
// keyed by its name (exact, case-sensitive).
#pragma once

#include "common/containr/HashElemI.h"
#include "common/xmlbind/XmlAttributeC.h"

class XmlMappedAttributeC : public XmlAttributeC, public HashElemI {
public:
    XmlMappedAttributeC(const StringC& name, const StringC& value)
        : XmlAttributeC(name, value), hash_next(nullptr), hash_val(0) {}
    // Leaves the table that holds it first.
    ~XmlMappedAttributeC() override;
    XmlMappedAttributeC(const XmlMappedAttributeC&) = delete;
    XmlMappedAttributeC& operator=(const XmlMappedAttributeC&) = delete;

    ListElemI** next_p() override { return &hash_next; }
    HashValT& hash_r() override { return hash_val; }
    // The address of attr_name.
    HashKeyCP key() override { return &attr_name; }
    // key points to a StringC.
    BooleanT matches(HashKeyCP key, const HashTableC* table) override;

    ListElemI* hash_next;
    HashValT hash_val;
};
