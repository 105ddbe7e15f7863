// Cursor over a kit list that survives the deletion of its current element
// when the walk goes on with SafeNext().
#pragma once

#include "common/string/api/BasicTypes.h"
#include "sxklib/sxk_ListC.h"

class sxk_ListIteratorC {
public:
    // Positions at the list's first element.
    explicit sxk_ListIteratorC(sxk_ListC* p_poList);

    void First();
    // The current element's successor (null stays null).
    void Next();
    // The element that followed the current one when the cursor arrived
    // there; use it after the current item was deleted from the list.
    void SafeNext();
    BooleanT IsDone() const { return m_prCurr == nullptr; }
    // The current item; asking when done is a broken invariant.
    void* CurrentItem() const;

private:
    void arrive(sxk_ListElemS* p_prElem);

    sxk_ListC* m_poList;
    sxk_ListElemS* m_prCurr;
    sxk_ListElemS* m_prNext;
};
