/*
 * Turns one element into an OS node: children go into the base container, then VALUE is copied
 * into text the node owns, which GetOS lends out until the destructor frees it.
 */
#include "osdlib/osd_OsC.h"

#include "osdlib/osd_NodeBuilder.h"
#include "osdlib/osd_NodeSupport.h"

unsigned long osd_OsC::m_nClassId = osd_AddressOf(&osd_OsC::m_nClassId);

osd_OsC::osd_OsC(Element* p_poElement) : m_poElement(p_poElement), m_sOs(nullptr), m_poBase(new osd_BaseC()) {
    osd_RequireElement(m_poElement);
    if (m_poElement == nullptr) {
        return;
    }
    osd_BuildChildren(m_poElement, OSD_NODE_OS, 0, *m_poBase, nullptr);
    osd_ReadTextAttributes(m_poElement, {{"VALUE", &m_sOs}});
}

osd_OsC::~osd_OsC() {
    osd_FreeText(m_sOs);
    delete m_poBase;
}

BooleanT osd_OsC::GetOS(const char*& p_sOut) const { return osd_Held(m_sOs, p_sOut); }
