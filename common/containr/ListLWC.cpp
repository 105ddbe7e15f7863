#include "common/containr/ListLWC.h"

#include "common/cmnlib/assert.h"

ListLWC::ListLWC(void* closure)
    : head(ListElemI::mark(closure != nullptr ? closure : static_cast<void*>(&head))) {}

ListLWC::~ListLWC() { CMN_ASSERT_MSG(isEmpty(), "List must be empty when deleted"); }

bool ListLWC::canAdd(ListElemI* element) {
    if (element->inSomeList()) {
        CMN_ASSERT_MSG(false, "Element incorrectly initialized or already in another list");
        return false;
    }
    return true;
}

ListElemI** ListLWC::endSlot(ListElemI** slot) {
    while (!ListElemI::isMarked(*slot)) {
        slot = (*slot)->next_p();
    }
    return slot;
}

void ListLWC::append(ListElemI* element) {
    if (!canAdd(element)) return;
    ListElemI** slot = endSlot(&head);
    *element->next_p() = *slot;
    *slot = element;
}

void ListLWC::prepend(ListElemI* element) {
    if (!canAdd(element)) return;
    *element->next_p() = head;
    head = element;
}

void ListLWC::insertAfter(ListElemI* element, ListElemI* after) {
    if (after == nullptr) {
        append(element);
        return;
    }
    if (!canAdd(element)) return;
    *element->next_p() = *after->next_p();
    *after->next_p() = element;
}

BooleanT ListLWC::remove(ListElemI* element) {
    if (!element->inSomeList()) return false;
    for (ListElemI** slot = &head; !ListElemI::isMarked(*slot); slot = (*slot)->next_p()) {
        if (*slot == element) {
            *slot = element->nextVal();
            *element->next_p() = nullptr;
            return true;
        }
    }
    return false;
}

void ListLWC::clear() {
    while (!isEmpty()) {
        ListElemI* first = head;
        head = first->nextVal();
        *first->next_p() = nullptr;
    }
}

void ListLWC::appendAll(ListLWC* other) {
    ListElemI** slot = endSlot(&head);
    ListElemI* marker = *slot;
    *slot = other->head;
    other->head = marker;
}

void* ListLWC::getClosure(ListElemI*) const {
    ListElemI* p = head;
    while (!ListElemI::isMarked(p)) {
        p = p->nextVal();
    }
    return ListElemI::unmark(p);
}

void* ListLWC::setClosure(void* closure, ListElemI* element) {
    if (element != nullptr && !element->inSomeList()) return nullptr;
    ListElemI** slot = endSlot(element != nullptr ? element->next_p() : &head);
    void* old = ListElemI::unmark(*slot);
    *slot = ListElemI::mark(closure);
    return old;
}

void ListLWC::dump(FILE* stream) const {
    FILE* out = stream != nullptr ? stream : stdout;
    fprintf(out, "list@%p:", static_cast<const void*>(this));
    for (ListElemI* p = Head(); p != nullptr; p = p->next()) {
        fputc(' ', out);
        p->dump(out);
    }
    fputc('\n', out);
}
