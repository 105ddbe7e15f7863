// Up to 10 owned status items, one of them possibly active.
#pragma once

#include "ngilib/ngi_StatusItemC.h"

class ngi_StatusItemListC {
public:
    static constexpr int c_nMaxItems = 10;

    ngi_StatusItemListC();
    ngi_StatusItemListC(const ngi_StatusItemListC&) = delete;
    ngi_StatusItemListC& operator=(const ngi_StatusItemListC&) = delete;
    ~ngi_StatusItemListC();

    // Appends an item (state false); an eleventh and later item is ignored.
    void Add(const ngi_OutputStringC& p_oText, int p_nID);
    // No items, no active item, completed flag false.
    void Clear();
    // Item i becomes active (true); outside the items there is none (false).
    BooleanT SetActiveItemIndex(int p_nIndex);
    // With an active item sets the flag (true); without one clears it.
    BooleanT SetActiveItemCompleted(BooleanT p_bCompleted);
    // Null outside 0 to Count() - 1.
    ngi_StatusItemC* operator[](int p_nIndex) const;
    int Count() const { return m_nCount; }
    int GetActiveItemIndex() const { return m_nActiveItemIndex; }
    BooleanT IsActiveItemCompleted() const { return m_bIsActiveItemCompleted; }

private:
    ngi_StatusItemC* m_pItems[c_nMaxItems];
    int m_nCount;
    int m_nActiveItemIndex;
    BooleanT m_bIsActiveItemCompleted;
};
