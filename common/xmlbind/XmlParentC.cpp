#include "common/xmlbind/XmlParentC.h"

#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlNodeRules.h"

XmlParentC::~XmlParentC() { destroyAll(); }

ErrorT XmlParentC::addChild(XmlNodeI* child) {
    add(child);
    return 0;
}

ErrorT XmlParentC::addEntityRef(StringC) { return c_errXmlEntityRef; }

ErrorT XmlParentC::saveTo(XmlOutputStreamI* out) {
    xmlnode::saveChildren(*this, out);
    return 0;
}

ErrorT XmlParentC::removeChild(size_t index) { return xmlnode::removeChild(*this, index); }

void XmlParentC::destroy(void* child) { delete static_cast<XmlNodeI*>(child); }
