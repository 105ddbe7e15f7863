// Fixed-length bit set: one node per bit, each item a one-byte heap cell
// holding 0 or 1 (reach a bit's cell through operator[]).
#pragma once

#include "common/stllib/stl_ListC.h"

class stl_BitsetC : public stl_ListC {
  public:
    // 32 bits, all 0.
    stl_BitsetC();
    // n bits, all 0 (none for n below 1).
    explicit stl_BitsetC(int n);
    // The same bits in new cells.
    stl_BitsetC(const stl_BitsetC& other) = default;

    // Copies the common leading bits and clears this set's further bits;
    // unchanged when assigned to itself or when either side has no bits.
    stl_BitsetC& operator=(const stl_BitsetC& other);
    // Sets each bit present in both sets that is set in other.
    stl_BitsetC& operator|=(const stl_BitsetC& other);

    // The sum of (bit i << (i mod 32)), each term a signed 32-bit number: bit i
    // has the value 2^i below 31, and bit 31 also sets the upper 32 bits.
    unsigned long to_ulong() const;
    // Equal to_ulong() values.
    bool operator==(const stl_BitsetC& other) const { return to_ulong() == other.to_ulong(); }

  private:
    void addBits(int n);
};
