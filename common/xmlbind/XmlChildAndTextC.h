// XmlChildAndTextC: abstract text-only bound element (no attributes, no
// children). The subclass supplies getTag.
#pragma once

#include "common/xmlbind/XmlNodeI.h"
#include "common/xmlbind/XmlTextC.h"

class XmlChildAndTextC : public XmlNodeI, public XmlTextC {
public:
    // c_errXmlAttrOnText.
    ErrorT setAttr(StringC name, StringC value) override;
    // c_errXmlChildOnLeaf; the child stays the caller's.
    ErrorT addChild(XmlNodeI* child) override;
    // Appends; 0.
    ErrorT addText(StringC text) override;
    // c_errXmlEntityRef.
    ErrorT addEntityRef(StringC name) override;
    // The text, if not empty; 0.
    ErrorT saveTo(XmlOutputStreamI* out) override;
};
