/*
 * Reads a symbol's three attributes into owned texts and lends them through getters that share one
 * pattern: the held pointer and whether there is one. Children are not built, so the container
 * stays empty.
 */
#include "osdlib/osd_SymbolC.h"

#include "osdlib/osd_NodeSupport.h"

unsigned long osd_SymbolC::m_nClassId = osd_AddressOf(&osd_SymbolC::m_nClassId);

osd_SymbolC::osd_SymbolC(Element* p_poElement)
    : m_poElement(p_poElement), m_sName(nullptr), m_sValue(nullptr), m_sMode(nullptr), m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement != nullptr) {
        // An attribute that is absent leaves its field null.
        osd_ReadTextAttributes(m_poElement, {{"NAME", &m_sName}, {"VALUE", &m_sValue}, {"MODE", &m_sMode}});
    }
}

osd_SymbolC::~osd_SymbolC() {
    osd_FreeText(m_sName);
    osd_FreeText(m_sValue);
    osd_FreeText(m_sMode);
    delete m_poBase;
}

BooleanT osd_SymbolC::GetName(const char*& p_sOut) const { return osd_Held(m_sName, p_sOut); }
BooleanT osd_SymbolC::GetValue(const char*& p_sOut) const { return osd_Held(m_sValue, p_sOut); }
BooleanT osd_SymbolC::GetMode(const char*& p_sOut) const { return osd_Held(m_sMode, p_sOut); }
