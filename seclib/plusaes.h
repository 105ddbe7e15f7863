// AES-128/192/256 encryption in ECB mode with optional PKCS#7 padding
// (FIPS-197). Stateless: safe on several threads with separate buffers.
// The tamper seal enciphers a file digest's text with it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace plusaes {

enum Error {
    kErrorOk = 0,
    kErrorInvalidDataSize = 1,
    kErrorInvalidKeySize,
    kErrorInvalidBufferSize,
    kErrorInvalidKey,
    kErrorInvalidNonceSize,
};

// The padded cipher length: data_size rounded down to 16, plus one block.
unsigned long get_padded_encrypted_size(unsigned long data_size);

// Enciphers data into encrypted; nothing is written on an error.
Error encrypt_ecb(const unsigned char* data, unsigned long data_size, const unsigned char* key,
                  unsigned long key_size, unsigned char* encrypted, unsigned long encrypted_size,
                  bool pads);

namespace detail {

// One column per word, row 0 in the lowest byte.
typedef std::array<uint32_t, 4> State;
typedef std::vector<State> RoundKeys;

Error check_encrypt_cond(unsigned long data_size, unsigned long key_size,
                         unsigned long encrypted_size, bool pads);
bool is_valid_key_size(unsigned long key_size);
int get_round_count(unsigned long key_size);
// Nr + 1 round keys; empty for an invalid key size.
RoundKeys expand_key(const unsigned char* key, unsigned long key_size);
void encrypt_state(const RoundKeys& round_keys, const unsigned char in_block[16],
                   unsigned char out_block[16]);

void add_round_key(const RoundKeys& round_keys, int round, State& state);
void sub_bytes(State& state);
uint32_t sub_word(uint32_t word);
uint32_t rot_word(uint32_t word);
void shift_rows(State& state);
void mix_columns(State& state);
unsigned char mul2(unsigned char byte);
void copy_bytes_to_state(const unsigned char bytes[16], State& state);
void copy_state_to_bytes(const State& state, unsigned char bytes[16]);

}  // namespace detail
}  // namespace plusaes
