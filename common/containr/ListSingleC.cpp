#include "common/containr/ListSingleC.h"

void ListSingleC::append(ListElemI* element) {
    if (!ListLWC::canAdd(element)) return;
    // Linking behind the known tail gives the same list as a walk.
    list.insertAfter(element, tail);
    tail = element;
    ++count;
}

void ListSingleC::prepend(ListElemI* element) {
    if (!ListLWC::canAdd(element)) return;
    if (list.isEmpty()) tail = element;
    list.prepend(element);
    ++count;
}

void ListSingleC::insertAfter(ListElemI* element, ListElemI* after) {
    if (after == nullptr) {
        append(element);
        return;
    }
    if (!ListLWC::canAdd(element)) return;
    list.insertAfter(element, after);
    if (after == tail) tail = element;
    ++count;
}

BooleanT ListSingleC::remove(ListElemI* element) {
    ListElemI* before = nullptr;
    if (element == tail) {
        for (ListElemI* p = list.Head(); p != nullptr && p != element; p = p->next()) {
            before = p;
        }
    }
    if (!list.remove(element)) return false;
    --count;
    if (element == tail) tail = before;
    return true;
}
