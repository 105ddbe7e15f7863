// XmlNodeI: one element of a bound XML document, made by a document-type
// handler while a file is read and asked to write itself when it is saved.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class XmlOutputStreamI;

// Slot order (a binary interface): destructor, getTag, setAttr, addChild,
// addText, addEntityRef, saveTo.
class XmlNodeI {
public:
    virtual ~XmlNodeI() {}

    // The element name.
    virtual StringC getTag() = 0;
    virtual ErrorT setAttr(StringC name, StringC value) = 0;
    // Called once the child element is complete. On success the child
    // belongs to this node; on failure it stays the caller's.
    virtual ErrorT addChild(XmlNodeI* child) = 0;
    virtual ErrorT addText(StringC text) = 0;
    // A reference kept unexpanded (the binder's keep mode).
    virtual ErrorT addEntityRef(StringC name) = 0;
    // Writes the attributes and the content, not the node's own tags.
    virtual ErrorT saveTo(XmlOutputStreamI* out) = 0;
};
