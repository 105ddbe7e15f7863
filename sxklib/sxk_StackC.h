// Stack of item pointers; it never copies or frees an item.
#pragma once

#include "common/string/api/BasicTypes.h"

struct sxk_StackElemS {
    void* poItem;
    sxk_StackElemS* prNext;
};

class sxk_StackC {
public:
    sxk_StackC() : m_prHead(nullptr) {}
    sxk_StackC(const sxk_StackC&) = delete;
    sxk_StackC& operator=(const sxk_StackC&) = delete;
    // Frees the elements, not the items.
    virtual ~sxk_StackC();

    // A null item is ignored.
    void Push(void* p_poItem);
    // Removes and returns the top item; popping an empty stack is a broken
    // invariant (null when the process goes on).
    void* Pop();
    // The top item, null when empty.
    void* Top() const { return m_prHead != nullptr ? m_prHead->poItem : nullptr; }
    BooleanT IsEmpty() const { return m_prHead == nullptr; }

private:
    sxk_StackElemS* m_prHead;
};
