// Singly linked list of untyped item pointers that can keep itself sorted and
// free of duplicates through a virtual comparison.
#pragma once

#include "common/string/api/BasicTypes.h"

// One element: the item pointer and the successor (null at the tail).
struct sxk_ListElemS {
    void* poItem;
    sxk_ListElemS* prNext;
};

// The list holds pointers only: it never copies or frees an item. Adding to a
// sorted or unique list is linear in its length (meant for tens of items).
class sxk_ListC {
public:
    sxk_ListC(BooleanT p_bSorted, BooleanT p_bUnique);
    sxk_ListC(const sxk_ListC&) = delete;
    sxk_ListC& operator=(const sxk_ListC&) = delete;
    // Frees the elements, not the items.
    virtual ~sxk_ListC();
    // Negative, zero or positive like strcmp. The base answers 0 for any
    // pair, so a unique unsorted sxk_ListC keeps only its first item.
    virtual int Compare(void* p_poItem1, void* p_poItem2) const;

    // A null item is ignored. Sorted lists insert before the first element not
    // below the item (the newest of equal items comes first); unique lists
    // refuse an item equal to one they hold, which the caller still owns.
    // True when the item was linked in.
    BooleanT Add(void* p_poItem);
    // Unlinks the first element holding exactly this pointer (no comparison);
    // the item is not freed; a pointer not in the list is ignored.
    void Delete(void* p_poItem);

    sxk_ListElemS* Head() const { return m_prHead; }
    BooleanT IsEmpty() const { return m_prHead == nullptr; }

private:
    void insertBefore(sxk_ListElemS* p_prPrev, sxk_ListElemS* p_prElem);

    sxk_ListElemS* m_prHead;
    sxk_ListElemS* m_prTail;
    BooleanT m_bSorted;
    BooleanT m_bUnique;
};
