// XmlDocumentI: a bound XML document; owns its whole tree.
#pragma once

#include "common/string/api/StringC.h"

class XmlNodeI;

// Slot order: destructor, getNode, getPublicId, getSystemId.
class XmlDocumentI {
public:
    virtual ~XmlDocumentI() {}

    // The root element (owned by the document).
    virtual XmlNodeI* getNode() = 0;
    // The identifiers of the document type declaration; empty for none.
    virtual StringC getPublicId() = 0;
    virtual StringC getSystemId() = 0;
};
