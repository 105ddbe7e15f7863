#include "common/xmlbind/XmlParentAndAttrsC.h"

#include "common/xmlbind/XmlNodeRules.h"

ErrorT XmlParentAndAttrsC::setAttr(StringC name, StringC value) {
    return XmlAttributeMapC::setAttr(name, value);
}

ErrorT XmlParentAndAttrsC::addText(StringC text) { return xmlnode::acceptBlank(text); }

ErrorT XmlParentAndAttrsC::saveTo(XmlOutputStreamI* out) {
    (void)XmlAttributeMapC::saveTo(out);
    return XmlParentC::saveTo(out);
}
