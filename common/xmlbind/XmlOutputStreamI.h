// XmlOutputStreamI: the XML writer as the bound nodes see it. Nodes drive it
// in document order; it decides the bytes, the indentation and the escaping.
#pragma once

#include <cstddef>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class XmlDocumentI;
class XmlNodeI;

// One element is written as startObject(tag), the node's saveTo (saveAttr
// for each attribute first, then saveText and saveObject for the content),
// endObject(tag). Every operation returns the writer's sticky result.
//
// Slot order (a binary interface): destructor, saveObject(XmlDocumentI*),
// saveAttr, saveText, saveObject(XmlNodeI*), saveEntityRef, addKey,
// startObject, endObject.
class XmlOutputStreamI {
public:
    virtual ~XmlOutputStreamI() {}

    // The prolog and the root element.
    virtual ErrorT saveObject(XmlDocumentI* doc) = 0;
    // Only while the start tag is open: before any text or child.
    virtual ErrorT saveAttr(StringC name, StringC value) = 0;
    virtual ErrorT saveText(StringC text) = 0;
    virtual ErrorT saveObject(XmlNodeI* node) = 0;
    // Entity references have no output form.
    virtual ErrorT saveEntityRef(StringC name) = 0;
    // Reserved; does nothing.
    virtual ErrorT addKey(StringC name, unsigned char* key, size_t length) = 0;
    virtual ErrorT startObject(StringC tag) = 0;
    virtual ErrorT endObject(StringC tag) = 0;
};
