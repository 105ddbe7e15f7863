/*
 * Encrypts data in ECB mode with AES keys of 16, 24 or 32 bytes. encrypt_ecb checks the sizes,
 * expands the key once, runs each whole block through encrypt_state and, if asked, adds a padded
 * last block. Everything passes through arguments and locals, with no shared state between calls.
 * A block is held as four 32-bit columns with row 0 in the lowest byte; wordOf and byteOf set that
 * layout with shifts, so it does not depend on the machine's byte order, and rot_word and the
 * round constant rely on it.
 */
#include "seclib/plusaes.h"

#include <cstring>

#include "seclib/aes_tables.h"

namespace plusaes {
namespace detail {

namespace {

inline unsigned char byteOf(uint32_t word, int row) {
    return static_cast<unsigned char>(word >> (8 * row));
}

// The inverse of byteOf: wordOf(1, 2, 3, 4) is 0x04030201.
inline uint32_t wordOf(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

}  // namespace

// The order of the tests decides which error is reported when several apply: data size, then key
// size, then buffer size. Without padding the data must already be whole blocks, and zero bytes
// pass.
Error check_encrypt_cond(unsigned long data_size, unsigned long key_size,
                         unsigned long encrypted_size, bool pads) {
    if (!pads && data_size % 16 != 0) return kErrorInvalidDataSize;
    if (!is_valid_key_size(key_size)) return kErrorInvalidKeySize;
    const unsigned long needed = pads ? get_padded_encrypted_size(data_size) : data_size;
    if (encrypted_size < needed) return kErrorInvalidBufferSize;
    return kErrorOk;
}

bool is_valid_key_size(unsigned long key_size) {
    return key_size == 16 || key_size == 24 || key_size == 32;
}

// The 0 for an unsupported key size is what expand_key tests to return an empty schedule.
int get_round_count(unsigned long key_size) {
    switch (key_size) {
    case 16: return 10;
    case 24: return 12;
    case 32: return 14;
    default: return 0;
    }
}

uint32_t sub_word(uint32_t word) {
    return wordOf(aes_sbox[byteOf(word, 0)], aes_sbox[byteOf(word, 1)],
                  aes_sbox[byteOf(word, 2)], aes_sbox[byteOf(word, 3)]);
}

// [a0, a1, a2, a3] becomes [a1, a2, a3, a0].
uint32_t rot_word(uint32_t word) { return word >> 8 | word << 24; }

RoundKeys expand_key(const unsigned char* key, unsigned long key_size) {
    const int rounds = get_round_count(key_size);
    if (rounds == 0) return RoundKeys();
    const int nk = static_cast<int>(key_size / 4);
    // One group of four words for each round and one for the opening step: a 32-byte key has 14
    // rounds and 60 words, a 16-byte key 10 rounds and 44.
    const int total = 4 * (rounds + 1);
    std::vector<uint32_t> w(total);
    for (int i = 0; i < nk; ++i)
        w[i] = wordOf(key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]);
    for (int i = nk; i < total; ++i) {
        uint32_t temp = w[i - 1];
        // The constant lands in row 0 because that is the lowest byte. Its index peaks with a
        // 16-byte key, where word 40 / 4 = 10 is the last entry of the table. The second
        // substitution applies to 32-byte keys only, as nk > 6 excludes 4 and 6.
        if (i % nk == 0)
            temp = sub_word(rot_word(temp)) ^ aes_Rcon[i / nk];
        else if (nk > 6 && i % nk == 4)
            temp = sub_word(temp);
        w[i] = w[i - nk] ^ temp;
    }
    RoundKeys keys(rounds + 1);
    for (int r = 0; r <= rounds; ++r)
        for (int c = 0; c < 4; ++c) keys[r][c] = w[4 * r + c];
    return keys;
}

void add_round_key(const RoundKeys& round_keys, int round, State& state) {
    for (int c = 0; c < 4; ++c) state[c] ^= round_keys[round][c];
}

void sub_bytes(State& state) {
    for (uint32_t& column : state) column = sub_word(column);
}

// Row r moves r columns to the left.
void shift_rows(State& state) {
    // Each new column takes bytes from four old ones, so the loop must read from a copy.
    const State old = state;
    for (int c = 0; c < 4; ++c)
        state[c] = wordOf(byteOf(old[c], 0), byteOf(old[(c + 1) % 4], 1),
                          byteOf(old[(c + 2) % 4], 2), byteOf(old[(c + 3) % 4], 3));
}

unsigned char mul2(unsigned char byte) { return aes_detail::xtime(byte); }

void mix_columns(State& state) {
    for (uint32_t& column : state) {
        const unsigned char a0 = byteOf(column, 0), a1 = byteOf(column, 1);
        const unsigned char a2 = byteOf(column, 2), a3 = byteOf(column, 3);
        // a0 ^ all leaves a1 ^ a2 ^ a3, and mul2(a0 ^ a1) turns that into 2*a0 ^ 3*a1 ^ a2 ^ a3.
        // For the column db 13 53 45, all is de, a0 ^ all is 05, mul2(c8) is 8b, and the new row 0
        // is 8e.
        const unsigned char all = a0 ^ a1 ^ a2 ^ a3;
        column = wordOf(a0 ^ all ^ mul2(a0 ^ a1), a1 ^ all ^ mul2(a1 ^ a2),
                        a2 ^ all ^ mul2(a2 ^ a3), a3 ^ all ^ mul2(a3 ^ a0));
    }
}

void copy_bytes_to_state(const unsigned char bytes[16], State& state) {
    for (int c = 0; c < 4; ++c)
        state[c] = wordOf(bytes[4 * c], bytes[4 * c + 1], bytes[4 * c + 2], bytes[4 * c + 3]);
}

void copy_state_to_bytes(const State& state, unsigned char bytes[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) bytes[4 * c + r] = byteOf(state[c], r);
}

// The input block is read in full before the output is written, so both may be the same memory.
void encrypt_state(const RoundKeys& round_keys, const unsigned char in_block[16],
                   unsigned char out_block[16]) {
    // Needs a schedule that is not empty: with none, rounds would be -1. encrypt_ecb ensures this
    // by checking the key size first.
    const int rounds = static_cast<int>(round_keys.size()) - 1;
    State state;
    copy_bytes_to_state(in_block, state);
    add_round_key(round_keys, 0, state);
    for (int round = 1; round < rounds; ++round) {
        sub_bytes(state);
        shift_rows(state);
        mix_columns(state);
        add_round_key(round_keys, round, state);
    }
    // The final round leaves out mix_columns.
    sub_bytes(state);
    shift_rows(state);
    add_round_key(round_keys, rounds, state);
    copy_state_to_bytes(state, out_block);
}

}  // namespace detail

// Padding adds between 1 and 16 bytes, even to whole blocks: 0 and 15 give 16, and 16 gives 32.
unsigned long get_padded_encrypted_size(unsigned long data_size) {
    return data_size / 16 * 16 + 16;
}

Error encrypt_ecb(const unsigned char* data, unsigned long data_size, const unsigned char* key,
                  unsigned long key_size, unsigned char* encrypted, unsigned long encrypted_size,
                  bool pads) {
    const Error error = detail::check_encrypt_cond(data_size, key_size, encrypted_size, pads);
    if (error != kErrorOk) return error;
    const detail::RoundKeys keys = detail::expand_key(key, key_size);
    const unsigned long whole = data_size / 16;
    // Blocks are encrypted independently, so equal input blocks give equal output blocks. Without
    // padding this loop covers all the data, as the size check has made it a multiple of 16.
    for (unsigned long i = 0; i < whole; ++i)
        detail::encrypt_state(keys, data + 16 * i, encrypted + 16 * i);
    if (pads) {
        const unsigned long rest = data_size % 16;
        unsigned char last[16];
        // PKCS#7 padding: each added byte holds the number of added bytes. With rest 5, eleven
        // bytes of 11 follow the data; with rest 0 the whole block is 16s. The fill goes first so
        // that the copy then overwrites only the front.
        std::memset(last, static_cast<int>(16 - rest), sizeof last);
        if (rest > 0) std::memcpy(last, data + 16 * whole, rest);
        detail::encrypt_state(keys, last, encrypted + 16 * whole);
    }
    return kErrorOk;
}

}  // namespace plusaes
