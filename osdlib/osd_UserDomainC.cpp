/*
 * Reads a user domain's default text and two flags. Each flag is stored as a pair, the value and
 * whether the attribute was there, so that a caller can tell an explicit false from a missing
 * attribute.
 */
#include "osdlib/osd_UserDomainC.h"

#include "osdlib/osd_NodeSupport.h"

unsigned long osd_UserDomainC::m_nClassId = osd_AddressOf(&osd_UserDomainC::m_nClassId);

osd_UserDomainC::osd_UserDomainC(Element* p_poElement)
    : m_sDefault(nullptr),
      m_bInherit(0),
      m_bUserSelect(0),
      m_bInheritExists(0),
      m_bUserSelectExists(0),
      m_poElement(p_poElement),
      m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement == nullptr) {
        return;
    }
    osd_ForEachAttribute(m_poElement, [this](const char* p_sName, const char* p_sValue) {
        if (osd_SameName(p_sName, "DEFAULT")) {
            // osd_SetText frees the earlier copy, so a repeated match does not leak.
            osd_SetText(m_sDefault, p_sValue);
        } else if (osd_SameName(p_sName, "INHERIT")) {
            // INHERIT="no" gives value 0 with exists 1; without the attribute both stay 0.
            m_bInherit = osd_IsTrue(p_sValue);
            m_bInheritExists = 1;
        } else if (osd_SameName(p_sName, "USERSELECT")) {
            m_bUserSelect = osd_IsTrue(p_sValue);
            m_bUserSelectExists = 1;
        }
    });
}

osd_UserDomainC::~osd_UserDomainC() {
    osd_FreeText(m_sDefault);
    delete m_poBase;
}

BooleanT osd_UserDomainC::Default(const char*& p_sOut) const { return osd_Held(m_sDefault, p_sOut); }

BooleanT osd_UserDomainC::Inherit(BooleanT& p_bOut) const {
    // Written in either case: the result, not the output, says whether the flag was given.
    p_bOut = m_bInherit;
    return m_bInheritExists;
}

BooleanT osd_UserDomainC::UserSelect(BooleanT& p_bOut) const {
    p_bOut = m_bUserSelect;
    return m_bUserSelectExists;
}
