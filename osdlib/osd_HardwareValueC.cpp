/*
 * Builds a node from the attributes of one element. The constructor copies the text into strings
 * the node owns, and the getters lend those pointers out, so they are valid only while the node
 * lives.
 */
#include "osdlib/osd_HardwareValueC.h"

#include "osdlib/osd_NodeSupport.h"

unsigned long osd_HardwareValueC::m_nClassId = osd_AddressOf(&osd_HardwareValueC::m_nClassId);

osd_HardwareValueC::osd_HardwareValueC(Element* p_poElement)
    : m_poElement(p_poElement), m_sValue(nullptr), m_sMatch(nullptr), m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement != nullptr) {
        // Both fields must already be null here, since osd_SetText frees the old text. An
        // attribute that is absent leaves its field null and its getter returning false.
        osd_ReadTextAttributes(m_poElement, {{"VALUE", &m_sValue}, {"MATCH", &m_sMatch}});
    }
}

osd_HardwareValueC::~osd_HardwareValueC() {
    osd_FreeText(m_sValue);
    osd_FreeText(m_sMatch);
    delete m_poBase;
}

BooleanT osd_HardwareValueC::GetValue(const char*& p_sOut) const { return osd_Held(m_sValue, p_sOut); }
BooleanT osd_HardwareValueC::GetMatch(const char*& p_sOut) const { return osd_Held(m_sMatch, p_sOut); }
