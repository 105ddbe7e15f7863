// Counted pointer: holds one reference to an object with AddRef and Release.
#pragma once

#include "common/containr/AtomicM.h"
#include "common/string/api/BasicTypes.h"

// The pointer is replaced atomically and the new reference is taken before
// the old one is dropped, so handles may be copied, assigned and destroyed
// from several threads. Reading through a handle while another thread
// reassigns that same handle is not protected.
template <class T>
class RefM {
public:
    RefM() : ptr(nullptr) {}
    RefM(T* p) : ptr(take(p)) {}
    RefM(const RefM& other) : ptr(take(other.obj())) {}
    // Takes over other's reference, leaving other empty, without touching
    // the count. Only for a handle no other thread can see (a temporary, a
    // parameter handed on).
    RefM(RefM&& other) : ptr(other.obj()) { other.ptr.storeUnshared(nullptr); }
    ~RefM() {
        T* old = ptr;
        if (old != nullptr) {
            old->Release();
        }
    }

    RefM& operator=(T* p) {
        T* old = ptr.exchange(take(p));
        if (old != nullptr) {
            old->Release();
        }
        return *this;
    }
    RefM& operator=(const RefM& other) { return *this = other.obj(); }

    T* obj() const { return ptr; }
    T* GetObject() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *static_cast<T*>(ptr); }
    operator BooleanT() const { return obj() != nullptr; }

    AtomicM<T*> ptr;

private:
    static T* take(T* p) {
        if (p != nullptr) {
            p->AddRef();
        }
        return p;
    }
};
