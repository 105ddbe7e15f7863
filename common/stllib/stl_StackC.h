// Stack of item pointers; the top is the tail.
#pragma once

#include "common/stllib/stl_ListC.h"

class stl_StackC : public stl_ListC {
  public:
    explicit stl_StackC(stl_ObjectMemoryManagerI* itemMan);
    stl_StackC(const stl_StackC& other) = default;
    stl_StackC& operator=(const stl_StackC& other) = default;

    // A null item is ignored.
    BooleanT push(void* item) { return insert(item); }
    // The top item; null when empty.
    void* top() const { return m_pTail != nullptr ? m_pTail->pItem : nullptr; }
    // Unlinks the top node and hands its item to the caller (not released);
    // null when empty.
    void* pop();
};
