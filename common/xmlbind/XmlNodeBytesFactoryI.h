// XmlNodeBytesFactoryI: a second side of a document-type handler that makes
// its nodes from the parser's own bytes, without a string for each text.
#pragma once

#include "common/error/api/ErrorTypes.h"

class XmlNodeI;

// The binder uses it, for the elements inside the root, only when it is
// itself no subclass and the handler answers true to takesBytes: then
// every such element reaches newNodeFromBytes instead of the handler's
// newNode with attributes.
class XmlNodeBytesFactoryI {
public:
    // Whether newNodeFromBytes gives what the handler's newNode with
    // attributes would give (false when a subclass may have replaced it).
    virtual bool takesBytes() const = 0;
    // newNode(parent, tag, names, values, count, node) of the handler, the
    // tag and the attributes as NUL-terminated UTF-8 from the parser:
    // atts[2 * i] the name and atts[2 * i + 1] the value of attribute i.
    virtual ErrorT newNodeFromBytes(XmlNodeI* parent, const char* tag, const char* const* atts,
                                    int count, XmlNodeI** node) = 0;

protected:
    ~XmlNodeBytesFactoryI() = default;
};
