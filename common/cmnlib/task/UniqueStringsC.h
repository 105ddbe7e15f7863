// UniqueStringsC: a small set of distinct texts, kept in order of addition
// or sorted.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"

// Texts that both begin with a digit compare by their leading decimal
// numbers first and then as texts; other pairs compare as texts.
class UniqueStringsC {
public:
    explicit UniqueStringsC(BooleanT sort);
    ~UniqueStringsC();
    UniqueStringsC(const UniqueStringsC&) = delete;
    UniqueStringsC& operator=(const UniqueStringsC&) = delete;

    // Adds a copy of s unless an equal value is present; a sorted set puts it
    // before the first greater value. Null is ignored.
    UniqueStringsC& operator+=(const char* s);
    // Removes every value, then adds s.
    UniqueStringsC& operator=(const char* s);

    size_t NumVals() const { return num_vals; }
    // The value, or null outside 0 .. NumVals() - 1.
    const char* operator[](int i) const;
    // Deletes every value; the array is kept.
    void CleanValues();
    // The values joined by newlines, owned by the set until the next call.
    const char* GetMLL();

    size_t max_vals;
    size_t num_vals;
    char** value;  // owned copies
    char* mll;     // owned
    BooleanT sort;
};

// The order UniqueStringsC keeps: negative, 0 or positive.
int CompareUniqueStrings(const char* a, const char* b);
