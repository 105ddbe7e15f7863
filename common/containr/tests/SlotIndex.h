// Vtable slot of a virtual member function (Itanium C++ ABI: a pointer to a
// virtual member holds 1 + the slot's byte offset in the vtable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <class F>
long vtableSlot(F memberFunction) {
    static_assert(sizeof(F) == 2 * sizeof(void*), "Itanium member-function pointer");
    uintptr_t raw = 0;
    std::memcpy(&raw, &memberFunction, sizeof(raw));
    if ((raw & 1u) == 0) {
        return -1;  // not virtual
    }
    return static_cast<long>((raw - 1) / sizeof(void*));
}
