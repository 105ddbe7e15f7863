// XmlAttributeMapC: the attribute table of a bound element, hashed by name.
#pragma once

#include "common/containr/HashIteratorC.h"
#include "common/containr/HashTableC.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"
#include "common/xmlbind/XmlMappedAttributeC.h"

class XmlOutputStreamI;

// Attributes are written in the table's bucket order, not in the order in
// which they were set. The table owns its attributes.
class XmlAttributeMapC : public HashTableC {
public:
    XmlAttributeMapC() {}
    ~XmlAttributeMapC() override;

    // StringC::hashCode of the name key points to.
    HashValT hashOf(HashKeyCP key) const override;

    // Replaces an attribute of that name; always 0.
    ErrorT setAttr(const StringC& name, const StringC& value);
    // The value, empty when absent.
    StringC getAttr(const StringC& name) const;
    // 0, or c_errXmlNoSuchAttr when absent.
    ErrorT removeAttr(const StringC& name);
    // saveAttr for every attribute; stops when the table changes under the
    // walk. 0 (the writer keeps its own failure).
    ErrorT saveTo(XmlOutputStreamI* out);
};

// Every attribute of a map, in bucket order.
class XmlAttributeMapIteratorC : public HashIteratorC {
public:
    explicit XmlAttributeMapIteratorC(const XmlAttributeMapC* map) : HashIteratorC(map, true) {}

    XmlMappedAttributeC* next(ErrorT& err) {
        return static_cast<XmlMappedAttributeC*>(HashIteratorC::next(err));
    }
};
