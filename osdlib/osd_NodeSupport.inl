// The attribute walk of osd_NodeSupport.h.
#include "xmllib/Attribute.h"
#include "xmllib/Element.h"
#include "xmllib/Enumeration.h"

template <class VisitT>
void osd_ForEachAttribute(Element* p_poElement, VisitT p_fVisit) {
    Enumeration* attributes = p_poElement->getAttributes();
    if (attributes == nullptr) {
        return;
    }
    attributes->firstElement();
    while (attributes->hasMoreElements()) {
        const Attribute* attribute = static_cast<const Attribute*>(attributes->nextElement());
        if (attribute != nullptr) {
            p_fVisit(attribute->getName(), attribute->getValue());
        }
    }
}
