#include "common/xmlbind/XmlAttributeMapC.h"

#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlOutputStreamI.h"

XmlAttributeMapC::~XmlAttributeMapC() { destroyAll(); }

HashValT XmlAttributeMapC::hashOf(HashKeyCP key) const {
    return static_cast<const StringC*>(key)->hashCode();
}

ErrorT XmlAttributeMapC::setAttr(const StringC& name, const StringC& value) {
    if (size() > 0) {
        delete static_cast<XmlMappedAttributeC*>(remove(&name));
    }
    add(new XmlMappedAttributeC(name, value));
    return 0;
}

StringC XmlAttributeMapC::getAttr(const StringC& name) const {
    const HashElemI* found = get(&name);
    return found != nullptr ? static_cast<const XmlMappedAttributeC*>(found)->attr_val : StringC();
}

ErrorT XmlAttributeMapC::removeAttr(const StringC& name) {
    HashElemI* found = remove(&name);
    if (found == nullptr) {
        return c_errXmlNoSuchAttr;
    }
    delete static_cast<XmlMappedAttributeC*>(found);
    return 0;
}

ErrorT XmlAttributeMapC::saveTo(XmlOutputStreamI* out) {
    XmlAttributeMapIteratorC it(this);
    ErrorT err = 0;
    for (XmlMappedAttributeC* a = it.next(err); a != nullptr && err == 0; a = it.next(err)) {
        (void)out->saveAttr(a->attr_name, a->attr_val);
    }
    return 0;
}
