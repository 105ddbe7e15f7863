// Helpers of the stl_ container tests: a manager that counts what it makes
// and releases, lists ordered by the int values their items designate, and
// the items of a list in order.
#pragma once

#include <vector>

#include "common/stllib/stl_ListC.h"
#include "common/stllib/stl_MapC.h"

namespace stltest {

struct CountsT {
    int m_allocated = 0;
    int m_deallocated = 0;
    int m_managers = 0;  // managers alive
};

// Items are heap ints; copies are new ints.
class CountingManagerC : public stl_ObjectMemoryManagerI {
  public:
    explicit CountingManagerC(CountsT& counts) : m_counts(counts) { ++m_counts.m_managers; }
    ~CountingManagerC() override { --m_counts.m_managers; }
    void* Allocate(void* object) override {
        if (object == nullptr) return nullptr;
        ++m_counts.m_allocated;
        return new int(*static_cast<int*>(object));
    }
    void Deallocate(void* object) override {
        if (object == nullptr) return;
        ++m_counts.m_deallocated;
        delete static_cast<int*>(object);
    }
    stl_ObjectMemoryManagerI* Clone() override { return new CountingManagerC(m_counts); }

  private:
    CountsT& m_counts;
};

inline int compareInts(void* a, void* b) {
    int x = *static_cast<int*>(a);
    int y = *static_cast<int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

class IntListC : public stl_ListC {
  public:
    IntListC(stl_ObjectMemoryManagerI* itemMan, BooleanT sorted, BooleanT unique)
        : stl_ListC(itemMan, nullptr, sorted, unique) {}
    int Compare(void* a, void* b) override { return compareInts(a, b); }
};

class IntMapC : public stl_MapC {
  public:
    IntMapC(stl_ObjectMemoryManagerI* itemMan, stl_ObjectMemoryManagerI* keyMan)
        : stl_MapC(itemMan, keyMan) {}
    int Compare(void* a, void* b) override { return compareInts(a, b); }
};

inline std::vector<void*> itemsOf(const stl_ListC& list) {
    std::vector<void*> items;
    for (const stl_ListItemS* p = list.begin(); p != list.end(); p = p->pNext) {
        items.push_back(p->pItem);
    }
    return items;
}

inline std::vector<int> intsOf(const stl_ListC& list, bool keys = false) {
    std::vector<int> ints;
    for (const stl_ListItemS* p = list.begin(); p != list.end(); p = p->pNext) {
        ints.push_back(*static_cast<int*>(keys ? p->pKey : p->pItem));
    }
    return ints;
}

}  // namespace stltest
