// Interface of reference-counted objects.
#pragma once

// Slot order: AddRef, Release. No virtual destructor: an object is destroyed
// by the Release that drops its last reference.
class RefCountI {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~RefCountI() = default;
};
