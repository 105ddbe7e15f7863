/*
 * Implements the shared template behind five node kinds: construction copies VALUE, Value lends it
 * to each kind's getter, and destruction frees it. The template's bodies are in this source, not
 * in the header, so other sources can link only the kinds instantiated below.
 */
#include "osdlib/osd_SingleValueNodes.h"

#include "osdlib/osd_NodeSupport.h"

template <class InterfaceT, class ClassT>
osd_SingleValueM<InterfaceT, ClassT>::osd_SingleValueM(Element* p_poElement)
    : m_poElement(p_poElement), m_sValue(nullptr), m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement != nullptr) {
        osd_ReadTextAttributes(m_poElement, {{"VALUE", &m_sValue}});
    }
}

template <class InterfaceT, class ClassT>
osd_SingleValueM<InterfaceT, ClassT>::~osd_SingleValueM() {
    osd_FreeText(m_sValue);
    delete m_poBase;
}

template <class InterfaceT, class ClassT>
BooleanT osd_SingleValueM<InterfaceT, ClassT>::Value(const char*& p_sOut) const {
    return osd_Held(m_sValue, p_sOut);
}

// A new kind needs its own line here and a class id definition below; without them its constructor
// or id stays unresolved at link time.
template class osd_SingleValueM<osd_OsVersionI, osd_OsVersionC>;
template class osd_SingleValueM<osd_LanguageI, osd_LanguageC>;
template class osd_SingleValueM<osd_ProcessorI, osd_ProcessorC>;
template class osd_SingleValueM<osd_ArchitectureI, osd_ArchitectureC>;
template class osd_SingleValueM<osd_LocaleI, osd_LocaleC>;

// The id is the variable's own address, which keeps the five kinds apart.
unsigned long osd_OsVersionC::m_nClassId = osd_AddressOf(&osd_OsVersionC::m_nClassId);
unsigned long osd_LanguageC::m_nClassId = osd_AddressOf(&osd_LanguageC::m_nClassId);
unsigned long osd_ProcessorC::m_nClassId = osd_AddressOf(&osd_ProcessorC::m_nClassId);
unsigned long osd_ArchitectureC::m_nClassId = osd_AddressOf(&osd_ArchitectureC::m_nClassId);
unsigned long osd_LocaleC::m_nClassId = osd_AddressOf(&osd_LocaleC::m_nClassId);
