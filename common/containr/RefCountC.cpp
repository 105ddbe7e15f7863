#include "common/containr/RefCountC.h"

void RefCountC::AddRef() { ref_count.incr(); }

void RefCountC::Release() {
    if (ref_count.decr() == 0) {
        delete this;
    }
}

RefCountC::~RefCountC() {}
