// XmlParentAndAttrsC: abstract bound element with attributes and owned
// children. The subclass supplies getTag.
#pragma once

#include "common/xmlbind/XmlAttributeMapC.h"
#include "common/xmlbind/XmlParentC.h"

class XmlParentAndAttrsC : public XmlParentC, public XmlAttributeMapC {
public:
    // Stores; 0.
    ErrorT setAttr(StringC name, StringC value) override;
    // One blank is accepted and dropped; other text c_errXmlTextNotAllowed.
    ErrorT addText(StringC text) override;
    // The attributes, then each child; 0.
    ErrorT saveTo(XmlOutputStreamI* out) override;

    using XmlParentC::clear;
    using XmlParentC::destroy;
    using XmlParentC::remove;
    using XmlParentC::size;
};
