// The vtable slot of a virtual member function, for the tests that pin the
// slot orders of binary interfaces.
#pragma once

#include <cstring>

namespace cmntest {

// On the Itanium C++ ABI a pointer to a virtual member function holds
// 1 + the byte offset of its slot in the vtable in its first word.
template <class PmfT>
long slotOf(PmfT pmf) {
    static_assert(sizeof(PmfT) == 2 * sizeof(long), "Itanium member function pointer");
    long word = 0;
    std::memcpy(&word, &pmf, sizeof word);
    return (word - 1) / static_cast<long>(sizeof(void*));
}

}  // namespace cmntest
