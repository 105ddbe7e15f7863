/*
 * Copies a code base's file name, reference and size out of its element in the constructor and
 * answers from those copies afterwards. A negative size stands for none, which spares a separate
 * presence flag.
 */
#include "osdlib/osd_CodeBaseC.h"

#include "osdlib/osd_NodeSupport.h"

unsigned long osd_CodeBaseC::m_nClassId = osd_AddressOf(&osd_CodeBaseC::m_nClassId);

BooleanT osd_HeldSize(long p_nSize, long& p_nOut) {
    // Zero is a real size: 0 gives 0 and true, while -1 gives 0 and false. Callers must look at
    // the answer to tell the two apart.
    p_nOut = p_nSize < 0 ? 0 : p_nSize;
    return p_nSize >= 0;
}

osd_CodeBaseC::osd_CodeBaseC(Element* p_poElement)
    : m_poElement(p_poElement), m_sFileName(nullptr), m_sHref(nullptr), m_nSize(-1), m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement == nullptr) {
        return;
    }
    osd_ForEachAttribute(m_poElement, [this](const char* p_sName, const char* p_sValue) {
        if (osd_SameName(p_sName, "FILENAME")) {
            osd_SetText(m_sFileName, p_sValue);
        } else if (osd_SameName(p_sName, "HREF")) {
            osd_SetText(m_sHref, p_sValue);
        } else if (osd_SameName(p_sName, "SIZE")) {
            m_nSize = osd_ReadSize(p_sValue);
        }
    });
}

osd_CodeBaseC::~osd_CodeBaseC() {
    osd_FreeText(m_sFileName);
    osd_FreeText(m_sHref);
    delete m_poBase;
}

BooleanT osd_CodeBaseC::GetFileName(const char*& p_sOut) const { return osd_Held(m_sFileName, p_sOut); }
BooleanT osd_CodeBaseC::GetHref(const char*& p_sOut) const { return osd_Held(m_sHref, p_sOut); }
BooleanT osd_CodeBaseC::GetSize(long& p_nOut) const { return osd_HeldSize(m_nSize, p_nOut); }
