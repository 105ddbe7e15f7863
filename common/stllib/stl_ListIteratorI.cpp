#include "common/stllib/stl_ListIteratorI.h"

stl_iterator::stl_iterator(const stl_ListC* list) : stl_ListIteratorI(list) { First(); }

void stl_iterator::Set(stl_ListItemS* node) {
    m_pCurr = node;
    m_pNext = node != nullptr ? node->pNext : nullptr;
}

void stl_iterator::First() { Set(m_pList != nullptr ? m_pList->begin() : nullptr); }

void stl_iterator::Next() { Set(m_pCurr != nullptr ? m_pCurr->pNext : nullptr); }

void stl_iterator::SafeNext() { Set(m_pNext); }

stl_reverse_iterator::stl_reverse_iterator(stl_ListC* list) : stl_ListIteratorI(list) { First(); }

void stl_reverse_iterator::Set(stl_ListItemS* node) {
    m_pCurr = node;
    m_pNext = node != nullptr ? node->pPrev : nullptr;
}

void stl_reverse_iterator::First() { Set(m_pList != nullptr ? m_pList->rbegin() : nullptr); }

void stl_reverse_iterator::Next() { Set(m_pCurr != nullptr ? m_pCurr->pPrev : nullptr); }

void stl_reverse_iterator::SafeNext() { Set(m_pNext); }
