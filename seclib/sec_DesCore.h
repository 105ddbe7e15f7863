// DES (FIPS 46-3) block cipher. Reentrant: the key schedule lives in a
// state the caller holds.
#pragma once

#include <cstdint>

// 16 round keys, two words each: the 6-bit groups for S-boxes 1-4, then
// for S-boxes 5-8, one group per byte (group 1 in the lowest byte).
struct sec_DesStateT {
    uint64_t m_words[32];
};
static_assert(sizeof(sec_DesStateT) == 256, "DES state of 32 64-bit words");

enum sec_DesModeE { sec_DesEncrypt = 0, sec_DesDecrypt = 1 };

// A new zeroed state, freed with sec_DesFreeState.
sec_DesStateT* sec_DesNewState();
// Zeroes the state's 256 bytes, then frees it. Null is ignored.
void sec_DesFreeState(sec_DesStateT* state);
// The key schedule of the 8-byte key (parity bits ignored) for mode.
void sec_DesSetKey(sec_DesStateT* state, const unsigned char* key, sec_DesModeE mode);
void sec_DesCopyState(sec_DesStateT* to, const sec_DesStateT* from);
// Transforms the 8-byte block in place (two big-endian 32-bit halves).
void sec_DesBlock(const sec_DesStateT* state, unsigned char* block);
