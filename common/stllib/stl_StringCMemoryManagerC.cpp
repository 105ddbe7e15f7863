#include "common/stllib/stl_StringCMemoryManagerC.h"

#include "common/string/api/StringC.h"

void* stl_StringCMemoryManagerC::Allocate(void* object) {
    if (object == nullptr) return nullptr;
    return new StringC(*static_cast<StringC*>(object));
}

void stl_StringCMemoryManagerC::Deallocate(void* object) { delete static_cast<StringC*>(object); }

stl_ObjectMemoryManagerI* stl_StringCMemoryManagerC::Clone() {
    return new stl_StringCMemoryManagerC();
}
