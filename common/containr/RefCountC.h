// Base class of heap objects that live while references to them exist.
#pragma once

#include "common/containr/AtomicM.h"
#include "common/containr/RefCountI.h"

// Slot order: AddRef, Release, destructor. A new object has count 0; the
// first reference (a RefM, or AddRef) takes it to 1, and the Release that
// brings it back to 0 deletes it. Objects must be made with new.
class RefCountC : public RefCountI {
public:
    RefCountC() : ref_count(0) {}
    // A copy is a new object: it starts unreferenced, and assignment keeps
    // each object's own count.
    RefCountC(const RefCountC&) : RefCountI(), ref_count(0) {}
    RefCountC& operator=(const RefCountC&) { return *this; }

    void AddRef() override;
    void Release() override;
    virtual ~RefCountC();

    int GetRefCount() const { return ref_count; }

    AtomicM<int> ref_count;
};
