#include "common/containr/ListElemI.h"

#include "common/cmnlib/assert.h"

ListElemI::~ListElemI() {}

void ListElemI::dump(FILE* stream) {
    FILE* out = stream != nullptr ? stream : stdout;
    ListElemI** prev = prev_p();
    if (prev != nullptr) {
        fprintf(out, "%p(n %p, p %p)", static_cast<void*>(this), static_cast<void*>(nextVal()),
                static_cast<void*>(*prev));
    } else {
        fprintf(out, "%p(n %p)", static_cast<void*>(this), static_cast<void*>(nextVal()));
    }
}

void* ListElemI::getClosure() {
    ListElemI* p = nextVal();
    while (p != nullptr && !isMarked(p)) {
        p = p->nextVal();
    }
    return p != nullptr ? unmark(p) : nullptr;
}

ListElemI* ListElemI::mark(void* closure) {
    uintptr_t bits = reinterpret_cast<uintptr_t>(closure);
    CMN_ASSERT((bits & 1u) == 0);
    return reinterpret_cast<ListElemI*>(bits | 1u);
}
