// XmlDocumentC: abstract bound document that is its own root element, with
// attributes and owned children. The subclass supplies getTag, getPublicId
// and getSystemId.
#pragma once

#include "common/containr/ObjArrayC.h"
#include "common/xmlbind/XmlAttributeMapC.h"
#include "common/xmlbind/XmlDocumentI.h"
#include "common/xmlbind/XmlParentI.h"

class XmlDocumentC : public XmlDocumentI,
                     public XmlParentI,
                     public XmlAttributeMapC,
                     public ObjArrayC {
public:
    XmlDocumentC() {}
    // Deletes every child still in the list.
    ~XmlDocumentC() override;

    // Its own XmlParentI side.
    XmlNodeI* getNode() override { return static_cast<XmlParentI*>(this); }

    // Stores; 0.
    ErrorT setAttr(StringC name, StringC value) override;
    // Appends; 0.
    ErrorT addChild(XmlNodeI* child) override;
    // One blank is accepted and dropped; other text c_errXmlTextNotAllowed.
    ErrorT addText(StringC text) override;
    // c_errXmlEntityRef.
    ErrorT addEntityRef(StringC name) override;
    // The attributes, then each child; 0.
    ErrorT saveTo(XmlOutputStreamI* out) override;
    size_t numChildren() override { return ObjArrayC::size(); }
    XmlNodeI* getChild(size_t index) override {
        return static_cast<XmlNodeI*>(ObjArrayC::operator[](index));
    }

    // Takes the child out of the list without deleting it: 0, or
    // c_errBadArgument past the end.
    ErrorT removeChild(size_t index);
    // Empties the child list without deleting the children.
    void clear() override { ObjArrayC::clear(); }
    // Deletes one child.
    void destroy(void* child) override;
    using ObjArrayC::destroy;
};
