#include "common/containr/ListSingleUncountedC.h"

ListI::~ListI() {}

ListSingleUncountedC::ListSingleUncountedC(void* closure)
    : list(closure != nullptr ? closure : static_cast<void*>(this)) {}

ListSingleUncountedC::~ListSingleUncountedC() {}

size_t ListSingleUncountedC::size() const {
    size_t n = 0;
    for (ListElemI* p = list.Head(); p != nullptr; p = p->next()) {
        ++n;
    }
    return n;
}

BooleanT ListSingleUncountedC::contains(ListElemI* element) const {
    for (ListElemI* p = list.Head(); p != nullptr; p = p->next()) {
        if (p == element) return true;
    }
    return false;
}

void ListSingleUncountedC::clear() {
    while (!list.isEmpty()) {
        if (!remove(list.Head())) break;
    }
}

ListElemI* ListSingleUncountedC::operator[](size_t n) const {
    ListElemI* p = list.Head();
    while (p != nullptr && n > 0) {
        p = p->next();
        --n;
    }
    return p;
}
