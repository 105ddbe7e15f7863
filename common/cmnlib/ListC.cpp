#include "common/cmnlib/ListC.h"

#include <new>

ListC::ListC() : tail_p(nullptr), iter_p(nullptr) {}

ListC::ListC(ListC& other) : tail_p(nullptr), iter_p(nullptr) {
    other.ResetIterator();
    for (void* item = other(); item != nullptr; item = other()) {
        Add(item, nullptr, ITEM_NON_DELETABLE);
    }
}

ListC::~ListC() {
    ListElC* el_p = head();
    if (el_p == nullptr) return;
    tail_p->next_p = nullptr;  // open the circle
    while (el_p != nullptr) {
        ListElC* next_p = el_p->next_p;
        if (el_p->ItemFlag == ITEM_DELETABLE) ::operator delete(el_p->item_p);
        delete el_p;
        el_p = next_p;
    }
}

void ListC::append(ListElC* el_p) {
    if (tail_p == nullptr) {
        el_p->next_p = el_p;
    } else {
        el_p->next_p = tail_p->next_p;
        tail_p->next_p = el_p;
    }
    tail_p = el_p;
}

void ListC::Add(void* item, void* before, ListItemFlagT flag) {
    if (before == nullptr || tail_p == nullptr) {
        append(new ListElC{item, nullptr, flag});
        return;
    }
    ListElC* prev_p = tail_p;
    do {
        ListElC* el_p = prev_p->next_p;
        if (el_p->item_p == before) {
            prev_p->next_p = new ListElC{item, el_p, flag};
            return;
        }
        prev_p = el_p;
    } while (prev_p != tail_p);
}

void ListC::Push(void* item) { Add(item, Car(), ITEM_NON_DELETABLE); }

void ListC::unlink(ListElC* prev_p, ListElC* el_p) {
    // The iterator moves on rather than keep a deleted element.
    if (iter_p == el_p) iter_p = el_p == tail_p ? nullptr : el_p->next_p;
    if (el_p == prev_p) {
        tail_p = nullptr;
    } else {
        prev_p->next_p = el_p->next_p;
        if (el_p == tail_p) tail_p = prev_p;
    }
    delete el_p;
}

void* ListC::Pop() {
    ListElC* el_p = head();
    if (el_p == nullptr) return nullptr;
    void* item = el_p->item_p;
    unlink(tail_p, el_p);
    return item;
}

void ListC::Remove(void* item) {
    if (item == nullptr || tail_p == nullptr) return;
    ListElC* prev_p = tail_p;
    do {
        ListElC* el_p = prev_p->next_p;
        if (el_p->item_p == item) {
            unlink(prev_p, el_p);
            return;
        }
        prev_p = el_p;
    } while (prev_p != tail_p);
}

void* ListC::Car() const {
    ListElC* el_p = head();
    return el_p != nullptr ? el_p->item_p : nullptr;
}

void ListC::ResetIterator() { iter_p = head(); }

void* ListC::operator()() {
    if (iter_p == nullptr) return nullptr;
    void* item = iter_p->item_p;
    iter_p = iter_p == tail_p ? nullptr : iter_p->next_p;
    return item;
}
