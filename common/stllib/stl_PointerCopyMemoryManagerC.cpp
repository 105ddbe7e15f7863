#include "common/stllib/stl_PointerCopyMemoryManagerC.h"

void* stl_PointerCopyMemoryManagerC::Allocate(void* object) { return object; }

void stl_PointerCopyMemoryManagerC::Deallocate(void*) {}

stl_ObjectMemoryManagerI* stl_PointerCopyMemoryManagerC::Clone() {
    return new stl_PointerCopyMemoryManagerC();
}
