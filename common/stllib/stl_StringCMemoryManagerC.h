// A manager of heap StringC objects owned by the list.
#pragma once

#include "common/stllib/stl_ObjectMemoryManagerI.h"

class stl_StringCMemoryManagerC : public stl_ObjectMemoryManagerI {
  public:
    // A new StringC copied from the StringC object designates; null for null.
    void* Allocate(void* object) override;
    // Deletes a StringC made with new.
    void Deallocate(void* object) override;
    stl_ObjectMemoryManagerI* Clone() override;
};
