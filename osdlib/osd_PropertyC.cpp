/*
 * Reads a property node once, in the constructor: NAME comes from the attributes and the value
 * from the element's text, both kept as StringC so that the getters need no tree.
 */
#include "osdlib/osd_PropertyC.h"

#include "osdlib/osd_NodeSupport.h"
#include "xmllib/Element.h"

unsigned long osd_PropertyC::m_nClassId = osd_AddressOf(&osd_PropertyC::m_nClassId);

osd_PropertyC::osd_PropertyC(Element* p_poElement) : m_poElement(p_poElement), m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement == nullptr) {
        return;
    }
    osd_ForEachAttribute(m_poElement, [this](const char* p_sName, const char* p_sValue) {
        if (osd_SameName(p_sName, "NAME")) {
            // A null value is stored as an empty string; a repeated match overwrites the earlier
            // one.
            m_sName = StringC(p_sValue != nullptr ? p_sValue : "", StringC::CC_SYS8);
        }
    });
    // The element's text lives in the tree's recorded memory: copied here.
    const char* text = m_poElement->getText();
    m_sValue = StringC(text != nullptr ? text : "", StringC::CC_SYS8);
}

osd_PropertyC::~osd_PropertyC() { delete m_poBase; }
