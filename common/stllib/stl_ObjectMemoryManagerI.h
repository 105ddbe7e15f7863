// How a stl_ list makes and releases the objects its item and key pointers
// designate.
#pragma once

class stl_ObjectMemoryManagerI {
  public:
    virtual ~stl_ObjectMemoryManagerI() {}
    // The object to store for a copy of what object designates.
    virtual void* Allocate(void* object) = 0;
    // Releases an object the list holds (null included).
    virtual void Deallocate(void* object) = 0;
    // A new manager of the same kind; the caller owns it.
    virtual stl_ObjectMemoryManagerI* Clone() = 0;
};
