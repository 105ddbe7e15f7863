// The aes module: AES-256 (FIPS-197, Nk = 8, Nr = 14) in ECB mode for one
// block and in CBC mode for a buffer. The upload credentials file is read
// with AES_CBC_decrypt_buffer.
//
// The module keeps its working state (block, key, expanded key, chaining
// value) at module level: no two calls may overlap, on one thread or on
// several.
#pragma once

#include <cstdint>

// Copies length bytes (one block, 16) from input to output and encrypts the
// first 16 bytes of output in place with the 32-byte key; fewer than 16
// bytes are copied but not encrypted.
void AES_ECB_encrypt(const uint8_t* input, const uint8_t* key, uint8_t* output,
                     const uint32_t length);
void AES_ECB_decrypt(const uint8_t* input, const uint8_t* key, uint8_t* output,
                     const uint32_t length);

// CBC over the whole 16-byte blocks of length bytes (a final partial block
// is left alone: nothing is read or written past the buffers). A key
// expands the 32-byte key, null reuses the previous call's; an iv starts
// the chain from its 16 bytes, null continues from the previous call's last
// block, which must still be in place. Encryption XORs the chaining value
// into input itself; for decryption input and output must not overlap.
void AES_CBC_encrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key,
                            const uint8_t* iv);
void AES_CBC_decrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key,
                            const uint8_t* iv);

// Zeroes the expanded key and forgets the key and chaining pointers, so no
// key schedule outlives a decryption of secrets. A later call with a null
// key or iv then has none to continue from and must pass them.
void AES_clear_state();
