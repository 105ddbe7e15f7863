#include "common/stllib/stl_ListC.h"

#include <functional>

#include "common/cmnlib/assert.h"
#include "common/stllib/stl_PointerCopyMemoryManagerC.h"

namespace {

// Pointer copies keep no state, so every list without managers of its own
// shares one (a tree of many small lists would otherwise carry two heap
// objects per list). It lives for the process.
stl_ObjectMemoryManagerI* sharedDefault() {
    static stl_ObjectMemoryManagerI* const s_poDefault = new stl_PointerCopyMemoryManagerC();
    return s_poDefault;
}

stl_ObjectMemoryManagerI* orDefault(stl_ObjectMemoryManagerI* man) { return man != nullptr ? man : sharedDefault(); }

void release(stl_ObjectMemoryManagerI* man) {
    if (man != sharedDefault()) delete man;
}

stl_ObjectMemoryManagerI* copyOf(stl_ObjectMemoryManagerI* man) {
    return man == sharedDefault() ? man : man->Clone();
}

void* valueOf(const stl_ListItemS* node, bool byKey) { return byKey ? node->pKey : node->pItem; }

}  // namespace

stl_ListC::stl_ListC(stl_ObjectMemoryManagerI* itemMan, stl_ObjectMemoryManagerI* keyMan,
                     BooleanT sorted, BooleanT unique)
    : m_pHead(nullptr),
      m_pTail(nullptr),
      m_bSorted(sorted),
      m_bUnique(unique),
      m_size(0),
      m_ItemMan(orDefault(itemMan)),
      m_KeyMan(orDefault(keyMan)) {}

stl_ListC::stl_ListC(const stl_ListC& other)
    : m_pHead(nullptr),
      m_pTail(nullptr),
      m_bSorted(0),
      m_bUnique(0),
      m_size(0),
      m_ItemMan(nullptr),
      m_KeyMan(nullptr) {
    copyFrom(other);
}

stl_ListC& stl_ListC::operator=(const stl_ListC& other) {
    if (this == &other) return *this;
    clear();
    release(m_ItemMan);
    release(m_KeyMan);
    copyFrom(other);
    return *this;
}

stl_ListC::~stl_ListC() {
    clear();
    release(m_ItemMan);
    release(m_KeyMan);
}

void stl_ListC::copyFrom(const stl_ListC& other) {
    m_bSorted = other.m_bSorted;
    m_bUnique = other.m_bUnique;
    m_ItemMan = copyOf(other.m_ItemMan);
    m_KeyMan = copyOf(other.m_KeyMan);
    // A manager whose Clone fails is a broken invariant; the list then goes
    // on with pointer copies rather than crash.
    if (m_ItemMan == nullptr) {
        CMN_ASSERT_MSG(false, "m_ItemMan != 0");
        m_ItemMan = sharedDefault();
    }
    if (m_KeyMan == nullptr) {
        CMN_ASSERT_MSG(false, "m_KeyMan != 0");
        m_KeyMan = sharedDefault();
    }
    for (const stl_ListItemS* p = other.m_pHead; p != nullptr; p = p->pNext) {
        stl_ListItemS* node = new stl_ListItemS();
        node->pItem = m_ItemMan->Allocate(p->pItem);
        node->pKey = m_KeyMan->Allocate(p->pKey);
        linkBefore(node, nullptr);
    }
}

int stl_ListC::Compare(void* a, void* b) {
    return std::less<void*>()(b, a) - std::less<void*>()(a, b);
}

BooleanT stl_ListC::insert(void* item) {
    if (item == nullptr) return 0;
    stl_ListItemS* node = new stl_ListItemS();
    node->pItem = item;
    if (insertNode(node, false)) return 1;
    delete node;
    return 0;
}

BooleanT stl_ListC::insertNode(stl_ListItemS* node, bool byKey) {
    void* value = valueOf(node, byKey);
    if (m_bUnique && findEqual(value, byKey) != nullptr) return 0;
    stl_ListItemS* before = nullptr;
    if (m_bSorted) {
        before = m_pHead;
        while (before != nullptr && Compare(valueOf(before, byKey), value) < 0) {
            before = before->pNext;
        }
    }
    linkBefore(node, before);
    return 1;
}

stl_ListItemS* stl_ListC::findEqual(void* value, bool byKey) {
    for (stl_ListItemS* p = m_pHead; p != nullptr; p = p->pNext) {
        if (Compare(valueOf(p, byKey), value) == 0) return p;
    }
    return nullptr;
}

void stl_ListC::linkBefore(stl_ListItemS* node, stl_ListItemS* before) {
    node->pNext = before;
    node->pPrev = before != nullptr ? before->pPrev : m_pTail;
    if (node->pPrev != nullptr) {
        node->pPrev->pNext = node;
    } else {
        m_pHead = node;
    }
    if (before != nullptr) {
        before->pPrev = node;
    } else {
        m_pTail = node;
    }
    ++m_size;
}

void stl_ListC::unlink(stl_ListItemS* node) {
    if (node->pPrev != nullptr) {
        node->pPrev->pNext = node->pNext;
    } else {
        m_pHead = node->pNext;
    }
    if (node->pNext != nullptr) {
        node->pNext->pPrev = node->pPrev;
    } else {
        m_pTail = node->pPrev;
    }
    node->pPrev = node->pNext = nullptr;
    --m_size;
}

void stl_ListC::removeNode(stl_ListItemS* node) {
    unlink(node);
    m_ItemMan->Deallocate(node->pItem);
    m_KeyMan->Deallocate(node->pKey);
    delete node;
}

void stl_ListC::erase(void* item) {
    stl_ListItemS* node = findEqual(item, false);
    if (node != nullptr) removeNode(node);
}

bool stl_ListC::contains(const stl_ListItemS* node) const {
    for (const stl_ListItemS* p = m_pHead; p != nullptr; p = p->pNext) {
        if (p == node) return true;
    }
    return false;
}

void stl_ListC::erase(stl_ListItemS* first, stl_ListItemS* last) {
    if (first == nullptr || last == nullptr || first == last || !contains(first)) return;
    // last must follow first, or the walk would run off the end of the list.
    bool follows = false;
    for (const stl_ListItemS* p = first->pNext; p != nullptr && !follows; p = p->pNext) {
        follows = p == last;
    }
    if (!follows) return;
    while (first != last) {
        stl_ListItemS* next = first->pNext;
        removeNode(first);
        first = next;
    }
}

void stl_ListC::clear() {
    while (m_pHead != nullptr) removeNode(m_pHead);
}

void* stl_ListC::operator[](int i) const {
    if (i < 0 || i >= m_size) return nullptr;
    const stl_ListItemS* p = m_pHead;
    for (; i > 0; --i) p = p->pNext;
    return p->pItem;
}
