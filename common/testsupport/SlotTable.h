// Tables of member functions whose vtable slots must follow one another.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "common/testsupport/SlotIndex.h"

namespace testsupport {

struct SlotT {
    const char* m_name;
    long m_slot;
};

// Expects the n entries to hold the slots first, first + 1, ...
inline void expectSlots(const SlotT* slots, size_t n, long first = 0) {
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(slots[i].m_slot, first + static_cast<long>(i)) << slots[i].m_name;
    }
}

template <size_t N>
void expectSlots(const SlotT (&slots)[N], long first = 0) {
    expectSlots(slots, N, first);
}

}  // namespace testsupport

// An entry for cls::member; SLOT_AS picks one overload by its type.
#define SLOT(cls, member) \
    testsupport::SlotT { #cls "::" #member, testsupport::vtableSlot(&cls::member) }
#define SLOT_AS(cls, member, type) \
    testsupport::SlotT { #cls "::" #member, testsupport::vtableSlot(static_cast<type>(&cls::member)) }
