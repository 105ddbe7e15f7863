// A string handle living in a slot of a StringArrayC.
#pragma once

#include <cstddef>

#include "common/string/api/StringC.h"

// Constructed in place in array storage that the array frees itself, so its
// placement delete (used only when construction throws) does nothing.
class StringArrayEntryC : public StringC {
public:
    explicit StringArrayEntryC(const StringC& s) : StringC(s) {}

    static void* operator new(size_t, void* slot) { return slot; }
    static void operator delete(void*, void*) {}
};

static_assert(sizeof(StringArrayEntryC) == sizeof(StringC), "fills one slot exactly");
