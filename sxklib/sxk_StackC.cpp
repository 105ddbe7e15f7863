/*
 * A singly linked stack that works only at its head, so Push and Pop never walk the chain.
 */
#include "sxklib/sxk_StackC.h"

#include "common/cmnlib/assert.h"

sxk_StackC::~sxk_StackC() {
    while (m_prHead != nullptr) {
        // Read before the delete frees the element that holds it.
        sxk_StackElemS* next = m_prHead->prNext;
        delete m_prHead;
        m_prHead = next;
    }
}

void sxk_StackC::Push(void* p_poItem) {
    // A stored null would look like Top() on an empty stack.
    if (p_poItem == nullptr) return;
    m_prHead = new sxk_StackElemS{p_poItem, m_prHead};
}

void* sxk_StackC::Pop() {
    CMN_ASSERT(m_prHead != 0);
    if (m_prHead == nullptr) return nullptr;
    sxk_StackElemS* top = m_prHead;
    void* item = top->poItem;
    m_prHead = top->prNext;
    delete top;
    return item;
}
