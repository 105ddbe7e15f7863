// XmlParentC: abstract bound element that owns its children, in order. The
// subclass supplies getTag, setAttr and addText.
#pragma once

#include "common/containr/ObjArrayC.h"
#include "common/xmlbind/XmlParentI.h"

class XmlParentC : public XmlParentI, public ObjArrayC {
public:
    XmlParentC() {}
    // Deletes every child still in the list.
    ~XmlParentC() override;

    // Appends; always 0.
    ErrorT addChild(XmlNodeI* child) override;
    // The library's nodes cannot keep references: c_errXmlEntityRef.
    ErrorT addEntityRef(StringC name) override;
    // Each child through saveObject, in order; 0.
    ErrorT saveTo(XmlOutputStreamI* out) override;
    size_t numChildren() override { return size(); }
    XmlNodeI* getChild(size_t index) override { return static_cast<XmlNodeI*>((*this)[index]); }

    // Takes the child out of the list without deleting it: 0, or
    // c_errBadArgument past the end. clear() empties the list the same way.
    ErrorT removeChild(size_t index);
    // Deletes one child.
    void destroy(void* child) override;
    using ObjArrayC::destroy;
};
