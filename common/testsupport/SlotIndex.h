// The vtable slot of a virtual member function, for the tests that pin the
// slot orders of binary interfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace testsupport {

// On the Itanium C++ ABI a pointer to a member function is two words: for a
// virtual one, 1 + the byte offset of its slot, then the offset of the base
// part whose vtable holds the slot. The slot is -1 for a non-virtual member.
template <class F>
std::pair<long, ptrdiff_t> slotAndPart(F memberFunction) {
    struct RawT {
        uintptr_t ptr;
        ptrdiff_t adj;
    } raw;
    static_assert(sizeof(F) == sizeof(RawT), "Itanium member function pointer");
    std::memcpy(&raw, &memberFunction, sizeof raw);
    const long slot = (raw.ptr & 1u) != 0 ? static_cast<long>((raw.ptr - 1) / sizeof(void*)) : -1;
    return {slot, raw.adj};
}

// The slot of a virtual member function, -1 for a non-virtual one.
template <class F>
long vtableSlot(F memberFunction) {
    return slotAndPart(memberFunction).first;
}

}  // namespace testsupport
