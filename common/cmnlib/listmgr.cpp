#include "common/cmnlib/listmgr.h"

#include "common/cmnlib/assert.h"

namespace {

char s_nilCell;

void*& nextOf(void* node, int offs_next) {
    return *reinterpret_cast<void**>(static_cast<char*>(node) + offs_next);
}

// A node that is already in a list cannot be linked again.
bool alreadyLinked(void* node, int offs_next) {
    if (nextOf(node, offs_next) == nullptr) return false;
    CMN_ASSERT_MSG(false, "!ListInSomeList(node, offs_next)");
    return true;
}

}  // namespace

void* const Nil = &s_nilCell;

void* ListNext(void* p) { return p == Nil ? nullptr : p; }

bool ListInSomeList(void* node, int offs_next) { return nextOf(node, offs_next) != nullptr; }

void* ListNodeNext(void* node, int offs_next) { return ListNext(nextOf(node, offs_next)); }

void* ListInsert(void* list, void* node, int offs_next) {
    if (alreadyLinked(node, offs_next)) return list;
    nextOf(node, offs_next) = list != nullptr ? list : Nil;
    return node;
}

void* ListAppend(void* list, void* node, int offs_next) {
    if (alreadyLinked(node, offs_next)) return list;
    nextOf(node, offs_next) = Nil;
    if (list == nullptr) return node;
    void* last = list;
    for (void* next = ListNodeNext(last, offs_next); next != nullptr;
         next = ListNodeNext(last, offs_next)) {
        last = next;
    }
    nextOf(last, offs_next) = node;
    return list;
}

void* ListRemove(void* list, void* node, int offs_next) {
    if (list == nullptr || node == nullptr) return list;
    if (list == node) {
        void* second = ListNodeNext(node, offs_next);
        nextOf(node, offs_next) = nullptr;
        return second;
    }
    for (void* prev = list; prev != nullptr; prev = ListNodeNext(prev, offs_next)) {
        if (ListNodeNext(prev, offs_next) == node) {
            nextOf(prev, offs_next) = nextOf(node, offs_next);
            nextOf(node, offs_next) = nullptr;
            break;
        }
    }
    return list;
}

bool ListInList(void* list, void* node, int offs_next) {
    for (void* p = list; p != nullptr; p = ListNodeNext(p, offs_next)) {
        if (p == node) return true;
    }
    return false;
}
