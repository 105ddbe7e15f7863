#include "common/containr/ObjArrayC.h"

#include "common/cmnlib/assert.h"

namespace {

struct PointerCompareT {
    int (*cmp)(void* closure, const void* a, const void* b);
    void* closure;
};

int comparePointers(void* closure, const void* a, const void* b) {
    const PointerCompareT* pc = static_cast<const PointerCompareT*>(closure);
    return pc->cmp(pc->closure, *static_cast<void* const*>(a), *static_cast<void* const*>(b));
}

}  // namespace

void* ObjArrayC::put(size_t i, void* object) {
    void* previous = (*this)[i];
    BlobArrayC::put(i, &object);
    return previous;
}

void* ObjArrayC::remove(size_t i) {
    void* object = (*this)[i];
    BlobArrayC::remove(i);
    return object;
}

void ObjArrayC::destroy(size_t i) {
    if (i >= used) {
        CMN_ASSERT_MSG(false, "Attempt to destroy element past end of ObjArrayC");
        return;
    }
    destroy(at(i));
    BlobArrayC::remove(i);
}

void ObjArrayC::destroyAll() {
    while (used > 0) destroy(used - 1);
}

void ObjArrayC::sort(int (*cmp)(void* closure, const void* a, const void* b), void* closure) {
    PointerCompareT pc{cmp, closure};
    BlobArrayC::sort(comparePointers, &pc);
}
