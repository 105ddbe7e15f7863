#include "ngilib/ngi_StatusItemListC.h"

ngi_StatusItemListC::ngi_StatusItemListC()
    : m_pItems(), m_nCount(0), m_nActiveItemIndex(-1), m_bIsActiveItemCompleted(0) {}

ngi_StatusItemListC::~ngi_StatusItemListC() { Clear(); }

void ngi_StatusItemListC::Add(const ngi_OutputStringC& p_oText, int p_nID) {
    if (m_nCount < c_nMaxItems) {
        m_pItems[m_nCount++] = new ngi_StatusItemC(p_oText, p_nID, 0);
    }
}

void ngi_StatusItemListC::Clear() {
    for (int i = 0; i < m_nCount; ++i) {
        delete m_pItems[i];
        m_pItems[i] = nullptr;
    }
    m_nCount = 0;
    m_nActiveItemIndex = -1;
    m_bIsActiveItemCompleted = 0;
}

BooleanT ngi_StatusItemListC::SetActiveItemIndex(int p_nIndex) {
    if (p_nIndex >= 0 && p_nIndex < m_nCount) {
        m_nActiveItemIndex = p_nIndex;
        return 1;
    }
    m_nActiveItemIndex = -1;
    return 0;
}

BooleanT ngi_StatusItemListC::SetActiveItemCompleted(BooleanT p_bCompleted) {
    if (m_nActiveItemIndex >= 0) {
        m_bIsActiveItemCompleted = p_bCompleted;
        return 1;
    }
    m_bIsActiveItemCompleted = 0;
    return 0;
}

ngi_StatusItemC* ngi_StatusItemListC::operator[](int p_nIndex) const {
    return p_nIndex >= 0 && p_nIndex < m_nCount ? m_pItems[p_nIndex] : nullptr;
}
