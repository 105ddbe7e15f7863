#include "common/xmlbind/XmlChildAndAttrsC.h"

#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlNodeRules.h"

ErrorT XmlChildAndAttrsC::setAttr(StringC name, StringC value) {
    return XmlAttributeMapC::setAttr(name, value);
}

ErrorT XmlChildAndAttrsC::addChild(XmlNodeI*) { return c_errXmlChildOnLeaf; }

ErrorT XmlChildAndAttrsC::addText(StringC text) { return xmlnode::acceptBlank(text); }

ErrorT XmlChildAndAttrsC::addEntityRef(StringC) { return c_errXmlEntityRef; }

ErrorT XmlChildAndAttrsC::saveTo(XmlOutputStreamI* out) { return XmlAttributeMapC::saveTo(out); }
