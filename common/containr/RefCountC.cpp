#include "common/containr/RefCountC.h"

void RefCountC::AddRef() { ref_count.incr(); }

// The holder of the only reference is the only thread that may touch the
// count (another would need a reference of its own), so the last Release
// needs no locked decrement; the acquire load orders it after the other
// holders' releases.
void RefCountC::Release() {
    if (ref_count == 1 || ref_count.decr() == 0) {
        delete this;
    }
}

RefCountC::~RefCountC() {}
