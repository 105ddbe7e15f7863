/*
 * Walks a list with two pointers that arrive() sets together: the current element and the
 * successor it had on arrival. SafeNext() moves by that saved successor and so does not touch the
 * element it leaves.
 */
#include "sxklib/sxk_ListIteratorC.h"

#include "common/cmnlib/assert.h"

sxk_ListIteratorC::sxk_ListIteratorC(sxk_ListC* p_poList)
    : m_poList(p_poList), m_prCurr(nullptr), m_prNext(nullptr) {
    First();
}

void sxk_ListIteratorC::arrive(sxk_ListElemS* p_prElem) {
    m_prCurr = p_prElem;
    m_prNext = p_prElem != nullptr ? p_prElem->prNext : nullptr;
}

void sxk_ListIteratorC::First() { arrive(m_poList != nullptr ? m_poList->Head() : nullptr); }

void sxk_ListIteratorC::Next() { arrive(m_prCurr != nullptr ? m_prCurr->prNext : nullptr); }

void sxk_ListIteratorC::SafeNext() { arrive(m_prNext); }

void* sxk_ListIteratorC::CurrentItem() const {
    CMN_ASSERT(m_prCurr != NULL);
    return m_prCurr != nullptr ? m_prCurr->poItem : nullptr;
}
