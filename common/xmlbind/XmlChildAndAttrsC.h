// XmlChildAndAttrsC: abstract bound element with attributes and no
// children. The subclass supplies getTag.
#pragma once

#include "common/xmlbind/XmlAttributeMapC.h"
#include "common/xmlbind/XmlNodeI.h"

class XmlChildAndAttrsC : public XmlNodeI, public XmlAttributeMapC {
public:
    // Stores; 0.
    ErrorT setAttr(StringC name, StringC value) override;
    // c_errXmlChildOnLeaf; the child stays the caller's.
    ErrorT addChild(XmlNodeI* child) override;
    // One blank is accepted and dropped; other text c_errXmlTextNotAllowed.
    ErrorT addText(StringC text) override;
    // c_errXmlEntityRef.
    ErrorT addEntityRef(StringC name) override;
    // The attributes; 0.
    ErrorT saveTo(XmlOutputStreamI* out) override;
};
