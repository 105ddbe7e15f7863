// Iterators over a stl_ListC: forward (stl_iterator) and reverse
// (stl_reverse_iterator). Each remembers the node after its current one, so
// SafeNext stays right when the current node was removed meanwhile.
#pragma once

#include "common/stllib/stl_ListC.h"

class stl_ListIteratorI {
  public:
    virtual ~stl_ListIteratorI() {}
    // Current = the first node of the direction.
    virtual void First() = 0;
    // Current = the node after the current one (none at the end).
    virtual void Next() = 0;
    // Current = the node remembered when the iterator last moved.
    virtual void SafeNext() = 0;

    BooleanT IsDone() const { return m_pCurr == nullptr; }
    // The current node's item; null when done.
    void* CurrentItem() const { return m_pCurr != nullptr ? m_pCurr->pItem : nullptr; }
    stl_ListItemS* ListItem() const { return m_pCurr; }
    // Next(), then CurrentItem().
    void* operator++() {
        Next();
        return CurrentItem();
    }
    bool operator==(const stl_ListItemS* node) const { return m_pCurr == node; }
    bool operator!=(const stl_ListItemS* node) const { return m_pCurr != node; }

    const stl_ListC* m_pList = nullptr;
    stl_ListItemS* m_pCurr = nullptr;
    stl_ListItemS* m_pNext = nullptr;

  protected:
    stl_ListIteratorI() = default;
    explicit stl_ListIteratorI(const stl_ListC* list) : m_pList(list) {}
    stl_ListIteratorI(const stl_ListIteratorI&) = default;
    stl_ListIteratorI& operator=(const stl_ListIteratorI&) = default;
};

// Head to tail.
class stl_iterator : public stl_ListIteratorI {
  public:
    stl_iterator() = default;
    // Placed on the head.
    explicit stl_iterator(const stl_ListC* list);
    stl_iterator(const stl_iterator&) = default;
    stl_iterator& operator=(const stl_iterator&) = default;

    void First() override;
    void Next() override;
    void SafeNext() override;
    // Makes node current, remembering its successor; null ends the walk.
    void Set(stl_ListItemS* node);
};

// Tail to head.
class stl_reverse_iterator : public stl_ListIteratorI {
  public:
    stl_reverse_iterator() = default;
    // Placed on the tail.
    explicit stl_reverse_iterator(stl_ListC* list);
    stl_reverse_iterator(const stl_reverse_iterator&) = default;
    stl_reverse_iterator& operator=(const stl_reverse_iterator&) = default;

    void First() override;
    void Next() override;
    void SafeNext() override;
    // Makes node current, remembering its predecessor; null ends the walk.
    void Set(stl_ListItemS* node);
};
