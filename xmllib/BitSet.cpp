/*
 * Reads, writes and unites position flags; each flag is a byte cell reached through its index, and
 * writes store exactly 0 or 1.
 */
#include "xmllib/BitSet.h"

BitSet& BitSet::operator=(const BitSet& other) {
    m_oBitSet = other.m_oBitSet;
    return *this;
}

BooleanT BitSet::Get(int i) const {
    if (i < 0 || i >= c_width) return 0;
    return *static_cast<unsigned char*>(m_oBitSet[i]) != 0;
}

void BitSet::Set(int i, BooleanT on) {
    if (i < 0 || i >= c_width) return;
    *static_cast<unsigned char*>(m_oBitSet[i]) = on ? 1 : 0;
}

void BitSet::Or(const BitSet& other) { m_oBitSet |= other.m_oBitSet; }
