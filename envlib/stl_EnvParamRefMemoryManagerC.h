// The manager of heap env_ParamRefC items owned by a list or map.
#pragma once

#include "common/stllib/stl_ObjectMemoryManagerI.h"

class stl_EnvParamRefMemoryManagerC : public stl_ObjectMemoryManagerI {
  public:
    // A new copy made with the copy constructor; null for null.
    void* Allocate(void* p_Object) override;
    // Deletes through the virtual destructor; null is ignored.
    void Deallocate(void* p_Object) override;
    stl_ObjectMemoryManagerI* Clone() override;
};
