#include "common/xmlbind/XmlDocumentC.h"

#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlNodeRules.h"

XmlDocumentC::~XmlDocumentC() { ObjArrayC::destroyAll(); }

ErrorT XmlDocumentC::setAttr(StringC name, StringC value) {
    return XmlAttributeMapC::setAttr(name, value);
}

ErrorT XmlDocumentC::addChild(XmlNodeI* child) {
    ObjArrayC::add(child);
    return 0;
}

ErrorT XmlDocumentC::addText(StringC text) { return xmlnode::acceptBlank(text); }

ErrorT XmlDocumentC::addEntityRef(StringC) { return c_errXmlEntityRef; }

ErrorT XmlDocumentC::saveTo(XmlOutputStreamI* out) {
    (void)XmlAttributeMapC::saveTo(out);
    xmlnode::saveChildren(*this, out);
    return 0;
}

ErrorT XmlDocumentC::removeChild(size_t index) { return xmlnode::removeChild(*this, index); }

void XmlDocumentC::destroy(void* child) { delete static_cast<XmlNodeI*>(child); }
