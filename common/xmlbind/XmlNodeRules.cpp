#include "common/xmlbind/XmlNodeRules.h"

#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlNodeI.h"
#include "common/xmlbind/XmlOutputStreamI.h"

namespace xmlnode {

ErrorT acceptBlank(const StringC& text) {
    return text.length() == 1 && text[0] == ' ' ? 0 : c_errXmlTextNotAllowed;
}

void saveChildren(const ObjArrayC& children, XmlOutputStreamI* out) {
    for (size_t i = 0; i < children.size(); ++i) {
        (void)out->saveObject(static_cast<XmlNodeI*>(children[i]));
    }
}

ErrorT removeChild(ObjArrayC& children, size_t index) {
    if (index >= children.size()) {
        return c_errBadArgument;
    }
    (void)children.remove(index);
    return 0;
}

}  // namespace xmlnode
