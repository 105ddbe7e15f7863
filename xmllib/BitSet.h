// A set of content-model positions 0 to 31 over the 32-flag bit set;
// compared by the 32-bit number its flags form (position i is bit i).
#pragma once

#include <cstdint>

#include "common/stllib/stl_BitsetC.h"
#include "xmllib/xml_MemoryAllocatorC.h"

class BitSet {
public:
    XML_RECORDED(TYPE_BIT_SET)

    static constexpr int c_width = 32;

    BitSet() {}
    BitSet(const BitSet& other) : m_oBitSet() { m_oBitSet = other.m_oBitSet; }
    BitSet& operator=(const BitSet& other);
    virtual ~BitSet() {}

    // False outside 0..31.
    BooleanT Get(int i) const;
    // Ignored outside 0..31.
    void Set(int i, BooleanT on);
    // Union in place.
    void Or(const BitSet& other);
    // A new recorded copy.
    BitSet* clone() const { return new BitSet(*this); }

    uint32_t value() const { return static_cast<uint32_t>(m_oBitSet.to_ulong()); }
    bool empty() const { return value() == 0; }
    bool operator==(const BitSet& o) const { return value() == o.value(); }
    bool operator!=(const BitSet& o) const { return value() != o.value(); }
    bool operator<(const BitSet& o) const { return value() < o.value(); }
    bool operator<=(const BitSet& o) const { return value() <= o.value(); }
    bool operator>(const BitSet& o) const { return value() > o.value(); }
    bool operator>=(const BitSet& o) const { return value() >= o.value(); }

    stl_BitsetC m_oBitSet;
};
