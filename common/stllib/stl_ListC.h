// Doubly linked list of untyped item pointers, the base of the stl_ family.
// Element lifetimes belong to pluggable memory managers; order and
// uniqueness follow the virtual Compare. Meant for short lists: positional
// access walks, sorted and unique insertion scan linearly.
#pragma once

#include <new>

#include "common/stllib/stl_CellRecycler.h"
#include "common/stllib/stl_ObjectMemoryManagerI.h"
#include "common/string/api/BasicTypes.h"

// A node; pKey is used by maps only.
struct stl_ListItemS {
    void* pItem = nullptr;
    stl_ListItemS* pPrev = nullptr;
    stl_ListItemS* pNext = nullptr;
    void* pKey = nullptr;

    // Nodes come and go in bursts: they are recycled cells.
    static void* operator new(size_t size) {
        static_assert(sizeof(stl_ListItemS) <= c_StlCellSize, "a node fits a cell");
        return size <= c_StlCellSize ? stl_CellAllocate() : ::operator new(size);
    }
    static void operator delete(void* node, size_t size) {
        if (size <= c_StlCellSize) {
            stl_CellFree(node);
        } else {
            ::operator delete(node);
        }
    }
};

class stl_ListC {
  public:
    // The list owns both managers; a null one is replaced by a new
    // stl_PointerCopyMemoryManagerC.
    stl_ListC(stl_ObjectMemoryManagerI* itemMan = nullptr,
              stl_ObjectMemoryManagerI* keyMan = nullptr, BooleanT sorted = 0, BooleanT unique = 0);
    // The source's flags, clones of its managers, and in its order one node
    // per source node holding Allocate'd copies of its item and key.
    stl_ListC(const stl_ListC& other);
    // Releases this list's nodes and managers, then copies as above.
    stl_ListC& operator=(const stl_ListC& other);
    // Deallocates every item and key, then deletes the managers.
    virtual ~stl_ListC();

    // Negative, zero or positive. This version orders the pointers themselves.
    virtual int Compare(void* a, void* b);

    // Stores the pointer as given (no Allocate); from then on the list
    // releases it. Ignored when null and, for a unique list, when an equal
    // item is present; false then (the caller keeps the item). A sorted list
    // puts it before the first item that does not compare below it; others
    // at the tail.
    BooleanT insert(void* item);
    // Removes the first node whose item compares equal, releasing its item
    // and key.
    void erase(void* item);
    // Removes the nodes from first up to but not including last, releasing
    // their items and keys; nothing unless both are distinct nodes of this
    // list with last after first.
    void erase(stl_ListItemS* first, stl_ListItemS* last);
    // Releases every item and key and deletes every node.
    void clear();

    int size() const { return m_size; }
    // The item of the i-th node from the head; null outside 0..size-1.
    void* operator[](int i) const;
    stl_ListItemS* begin() const { return m_pHead; }
    stl_ListItemS* rbegin() const { return m_pTail; }
    stl_ListItemS* end() const { return nullptr; }
    stl_ListItemS* rend() const { return nullptr; }

  protected:
    // Inserts a node under the list's rules, comparing items or keys.
    BooleanT insertNode(stl_ListItemS* node, bool byKey);
    // The first node whose item (or key) compares equal to value.
    stl_ListItemS* findEqual(void* value, bool byKey);
    // Links node before another (at the tail for null) and counts it.
    void linkBefore(stl_ListItemS* node, stl_ListItemS* before);
    // Unlinks node without releasing anything.
    void unlink(stl_ListItemS* node);
    // Unlinks node, releases its item and key and deletes it.
    void removeNode(stl_ListItemS* node);

    stl_ListItemS* m_pHead;
    stl_ListItemS* m_pTail;
    BooleanT m_bSorted;
    BooleanT m_bUnique;
    int m_size;
    stl_ObjectMemoryManagerI* m_ItemMan;
    stl_ObjectMemoryManagerI* m_KeyMan;

  private:
    void copyFrom(const stl_ListC& other);
    bool contains(const stl_ListItemS* node) const;
};
