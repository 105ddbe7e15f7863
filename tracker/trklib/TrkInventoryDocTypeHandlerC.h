// TrkInventoryDocTypeHandlerC: turns a stored inventory file back into a
// TrkInventoryC with TrkInventoryEntityC elements.
#pragma once

#include "common/xmlbind/XmlDocTypeHandlerI.h"
#include "common/xmlbind/XmlNodeBytesFactoryI.h"

class TrkInventoryDocTypeHandlerC : public XmlDocTypeHandlerI, public XmlNodeBytesFactoryI {
public:
    // "Inventory".
    StringC getPublicId() override;
    // "" for every name: unknown references are dropped from what is read.
    StringC expandEntity(StringC name) override;
    // A TrkInventoryC (root tag "Inventory" whatever the file's root is) with
    // the root attributes read, handed over with a count of 0.
    ErrorT newDocument(StringC tag, const StringC* names, const StringC* values, int count,
                       XmlDocumentI** doc) override;
    // An element with one reference, which passes to the parent's list in
    // its addChild.
    ErrorT newNode(XmlNodeI* parent, StringC tag, const StringC* names, const StringC* values,
                   int count, XmlNodeI** node) override;
    // True for this class itself: a subclass may have replaced newNode.
    bool takesBytes() const override;
    // newNode with the parser's bytes.
    ErrorT newNodeFromBytes(XmlNodeI* parent, const char* tag, const char* const* atts, int count,
                            XmlNodeI** node) override;
    using XmlDocTypeHandlerI::newDocument;
    using XmlDocTypeHandlerI::newNode;

    // With defer, each document made defers its fingerprint tables
    // (TrkInventoryC::DeferTables) until its reader settles them.
    void DeferTables(bool defer) { m_DeferTables = defer; }

private:
    bool m_DeferTables = false;
};
