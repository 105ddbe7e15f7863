#include "common/containr/ListDoubleC.h"

#include "common/cmnlib/assert.h"

bool ListDoubleC::canAddDouble(ListElemI* element) {
    if (!ListLWC::canAdd(element)) return false;
    if (element->prev_p() == nullptr) {
        CMN_ASSERT_MSG(false, "Singly-linkable list element cannot be added to dobly-linked list");
        return false;
    }
    return true;
}

void ListDoubleC::append(ListElemI* element) {
    if (!canAddDouble(element)) return;
    *element->prev_p() = tail;
    ListSingleC::append(element);
}

void ListDoubleC::prepend(ListElemI* element) {
    if (!canAddDouble(element)) return;
    *element->prev_p() = nullptr;
    ListElemI* oldHead = list.Head();
    ListSingleC::prepend(element);
    if (oldHead != nullptr) *oldHead->prev_p() = element;
}

void ListDoubleC::insertAfter(ListElemI* element, ListElemI* after) {
    if (after == nullptr) {
        append(element);
        return;
    }
    if (!canAddDouble(element)) return;
    ListSingleC::insertAfter(element, after);
    *element->prev_p() = after;
    ListElemI* following = element->next();
    if (following != nullptr) *following->prev_p() = element;
}

void ListDoubleC::insertBefore(ListElemI* element, ListElemI* before) {
    if (before == nullptr) {
        prepend(element);
        return;
    }
    if (!canAddDouble(element)) return;
    ListElemI* previous = *before->prev_p();
    *element->next_p() = before;
    *element->prev_p() = previous;
    if (previous == nullptr) {
        list.head = element;
    } else {
        *previous->next_p() = element;
    }
    *before->prev_p() = element;
    ++count;
}

BooleanT ListDoubleC::remove(ListElemI* element) {
    if (!element->inSomeList()) return false;
    ListElemI* previous = *element->prev_p();
    ListElemI* following = element->nextVal();  // an element or the end marker
    if (previous == nullptr) {
        list.head = following;
    } else {
        *previous->next_p() = following;
    }
    if (ListElemI::isMarked(following)) {
        tail = previous;
    } else {
        *following->prev_p() = previous;
    }
    *element->next_p() = nullptr;
    *element->prev_p() = nullptr;
    --count;
    return true;
}
