/*
 * Keeps a linked list whose order and uniqueness rest on the virtual Compare. Add finds the
 * predecessor for a new element and insertBefore links it in. Head and tail are kept in step, so
 * an unsorted list without the uniqueness check appends without a walk.
 */
#include "sxklib/sxk_ListC.h"

sxk_ListC::sxk_ListC(BooleanT p_bSorted, BooleanT p_bUnique)
    : m_prHead(nullptr), m_prTail(nullptr), m_bSorted(p_bSorted), m_bUnique(p_bUnique) {}

sxk_ListC::~sxk_ListC() {
    while (m_prHead != nullptr) {
        sxk_ListElemS* next = m_prHead->prNext;
        delete m_prHead;
        m_prHead = next;
    }
    m_prTail = nullptr;
}

int sxk_ListC::Compare(void*, void*) const { return 0; }

// Links p_prElem after p_prPrev (at the head when p_prPrev is null).
void sxk_ListC::insertBefore(sxk_ListElemS* p_prPrev, sxk_ListElemS* p_prElem) {
    // Refers to the pointer that must change, so the head and the middle of the list share the
    // same code.
    sxk_ListElemS*& link = p_prPrev != nullptr ? p_prPrev->prNext : m_prHead;
    p_prElem->prNext = link;
    link = p_prElem;
    if (p_prElem->prNext == nullptr) m_prTail = p_prElem;
}

BooleanT sxk_ListC::Add(void* p_poItem) {
    if (p_poItem == nullptr) return false;
    sxk_ListElemS* prev = nullptr;
    if (m_bSorted) {
        sxk_ListElemS* curr = m_prHead;
        while (curr != nullptr && Compare(curr->poItem, p_poItem) < 0) {
            prev = curr;
            curr = curr->prNext;
        }
        // In sorted order an equal item can only be at curr, the first one not below the new item,
        // so one more comparison settles it: adding 5 to 3, 5, 8 stops at 5 and is refused.
        if (m_bUnique && curr != nullptr && Compare(curr->poItem, p_poItem) == 0) return false;
    } else {
        if (m_bUnique) {
            for (sxk_ListElemS* curr = m_prHead; curr != nullptr; curr = curr->prNext) {
                if (Compare(curr->poItem, p_poItem) == 0) return false;
            }
        }
        // Null for an empty list, which makes insertBefore link at the head.
        prev = m_prTail;
    }
    insertBefore(prev, new sxk_ListElemS{p_poItem, nullptr});
    return true;
}

void sxk_ListC::Delete(void* p_poItem) {
    sxk_ListElemS* prev = nullptr;
    for (sxk_ListElemS* curr = m_prHead; curr != nullptr; prev = curr, curr = curr->prNext) {
        if (curr->poItem != p_poItem) continue;
        (prev != nullptr ? prev->prNext : m_prHead) = curr->prNext;
        // The tail falls back to the predecessor, or to null when the only element goes.
        if (m_prTail == curr) m_prTail = prev;
        delete curr;
        return;
    }
}
