#include "seclib/sec_DesCore.h"

#include <cstring>

#include "seclib/sec_Wipe.h"

namespace {

// FIPS 46-3 tables; bit 1 is the most significant bit of the input.
const uint8_t c_ip[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                          62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                          57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                          61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

const uint8_t c_p[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                         2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

const uint8_t c_pc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                           10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                           63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                           14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

const uint8_t c_pc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                           23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                           41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                           44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

const uint8_t c_shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// S-boxes, row by row (row from the outer bits, column from the inner four).
const uint8_t c_sbox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Output bit i (from the most significant of outBits) is input bit
// table[i] (from the most significant of inBits).
uint64_t permute(uint64_t in, int inBits, const uint8_t* table, int outBits) {
    uint64_t out = 0;
    for (int i = 0; i < outBits; ++i) {
        out = (out << 1) | ((in >> (inBits - table[i])) & 1u);
    }
    return out;
}

uint32_t rotl32(uint32_t x, unsigned n) {
    n &= 31u;
    return n == 0 ? x : (x << n) | (x >> (32u - n));
}

// S-box i and the permutation P in one lookup per 6-bit group.
struct SpTablesT {
    uint32_t m_sp[8][64];
    uint8_t m_fp[64];  // the inverse of the initial permutation

    SpTablesT() {
        for (int i = 0; i < 8; ++i) {
            for (int v = 0; v < 64; ++v) {
                const int row = ((v >> 4) & 2) | (v & 1);
                const int col = (v >> 1) & 0xF;
                const uint32_t s = static_cast<uint32_t>(c_sbox[i][row * 16 + col]) << (28 - 4 * i);
                m_sp[i][v] = static_cast<uint32_t>(permute(s, 32, c_p, 32));
            }
        }
        for (int i = 0; i < 64; ++i) {
            m_fp[c_ip[i] - 1] = static_cast<uint8_t>(i + 1);
        }
    }
};

const SpTablesT& tables() {
    static const SpTablesT s_tables;
    return s_tables;
}

uint8_t roundGroup(const sec_DesStateT* state, int round, int group) {
    const uint64_t word = state->m_words[2 * round + (group >> 2)];
    return static_cast<uint8_t>(word >> (8 * (group & 3)));
}

// The round function: expansion E as rotations, key XOR, S-boxes and P.
uint32_t feistel(uint32_t r, const sec_DesStateT* state, int round, const SpTablesT& t) {
    uint32_t out = 0;
    for (int i = 0; i < 8; ++i) {
        const uint32_t bits = (rotl32(r, 4u * i + 31u) >> 26) & 0x3Fu;
        out |= t.m_sp[i][bits ^ roundGroup(state, round, i)];
    }
    return out;
}

}  // namespace

sec_DesStateT* sec_DesNewState() {
    sec_DesStateT* state = new sec_DesStateT;
    std::memset(state, 0, sizeof *state);
    return state;
}

void sec_DesFreeState(sec_DesStateT* state) {
    if (state == nullptr) {
        return;
    }
    sec_Wipe(state, sizeof *state);
    delete state;
}

void sec_DesSetKey(sec_DesStateT* state, const unsigned char* key, sec_DesModeE mode) {
    uint64_t k = 0;
    for (int i = 0; i < 8; ++i) {
        k = (k << 8) | key[i];
    }
    const uint64_t cd = permute(k, 64, c_pc1, 56);
    uint32_t c = static_cast<uint32_t>(cd >> 28) & 0x0FFFFFFFu;
    uint32_t d = static_cast<uint32_t>(cd) & 0x0FFFFFFFu;
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < c_shifts[round]; ++s) {
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFFu;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFFu;
        }
        const uint64_t sub = permute((static_cast<uint64_t>(c) << 28) | d, 56, c_pc2, 48);
        const int slot = mode == sec_DesEncrypt ? round : 15 - round;
        uint64_t low = 0, high = 0;
        for (int g = 0; g < 4; ++g) {
            low |= ((sub >> (42 - 6 * g)) & 0x3Fu) << (8 * g);
            high |= ((sub >> (18 - 6 * g)) & 0x3Fu) << (8 * g);
        }
        state->m_words[2 * slot] = low;
        state->m_words[2 * slot + 1] = high;
    }
    c = d = 0;
    k = 0;
}

void sec_DesCopyState(sec_DesStateT* to, const sec_DesStateT* from) {
    std::memcpy(to, from, sizeof *to);
}

void sec_DesBlock(const sec_DesStateT* state, unsigned char* block) {
    const SpTablesT& t = tables();
    uint64_t x = 0;
    for (int i = 0; i < 8; ++i) {
        x = (x << 8) | block[i];
    }
    x = permute(x, 64, c_ip, 64);
    uint32_t l = static_cast<uint32_t>(x >> 32);
    uint32_t r = static_cast<uint32_t>(x);
    for (int round = 0; round < 16; ++round) {
        const uint32_t next = l ^ feistel(r, state, round, t);
        l = r;
        r = next;
    }
    x = permute((static_cast<uint64_t>(r) << 32) | l, 64, t.m_fp, 64);
    for (int i = 7; i >= 0; --i) {
        block[i] = static_cast<unsigned char>(x);
        x >>= 8;
    }
}
