#include "common/xmlbind/XmlChildAndTextC.h"

#include "common/xmlbind/XmlBindCodes.h"

ErrorT XmlChildAndTextC::setAttr(StringC, StringC) { return c_errXmlAttrOnText; }

ErrorT XmlChildAndTextC::addChild(XmlNodeI*) { return c_errXmlChildOnLeaf; }

ErrorT XmlChildAndTextC::addText(StringC more) { return XmlTextC::addText(more); }

ErrorT XmlChildAndTextC::addEntityRef(StringC) { return c_errXmlEntityRef; }

ErrorT XmlChildAndTextC::saveTo(XmlOutputStreamI* out) { return XmlTextC::saveTo(out); }
