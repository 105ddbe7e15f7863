// The default manager: the list holds pointers it does not own.
#pragma once

#include "common/stllib/stl_ObjectMemoryManagerI.h"

class stl_PointerCopyMemoryManagerC : public stl_ObjectMemoryManagerI {
  public:
    // object itself.
    void* Allocate(void* object) override;
    // Nothing.
    void Deallocate(void* object) override;
    stl_ObjectMemoryManagerI* Clone() override;
};
