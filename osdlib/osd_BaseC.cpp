/*
 * Stores a node's children: SetNumChildren must size the array before SetChild can fill it, and
 * the destructor deletes whatever nodes the slots still hold.
 */
#include "osdlib/osd_BaseC.h"

#include "osdlib/osd_NodeSupport.h"

unsigned long osd_BaseC::m_nClassId = osd_AddressOf(&osd_BaseC::m_nClassId);

osd_BaseC::~osd_BaseC() {
    for (int i = 0; i < m_nNumChildren; ++i) {
        delete m_aoChildren[i];
    }
    delete[] m_aoChildren;
}

osd_BaseI* osd_BaseC::GetChild(int p_nIndex) const {
    return p_nIndex >= 0 && p_nIndex < m_nNumChildren ? m_aoChildren[p_nIndex] : nullptr;
}

void osd_BaseC::SetChild(int p_nIndex, osd_BaseI* p_poNode) {
    if (p_nIndex >= 0 && p_nIndex < m_nNumChildren) {
        m_aoChildren[p_nIndex] = p_poNode;
    }
}

void osd_BaseC::SetNumChildren(int p_nCount) {
    delete[] m_aoChildren;
    m_aoChildren = nullptr;
    m_nNumChildren = p_nCount > 0 ? p_nCount : 0;
    if (m_nNumChildren > 0) {
        // The closing parentheses null each slot, so deleting one never filled does nothing.
        m_aoChildren = new osd_BaseI*[m_nNumChildren]();
    }
}
