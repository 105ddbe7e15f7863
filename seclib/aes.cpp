/*
 * Encrypts and decrypts 16-byte blocks with AES-256, working directly in the caller's output
 * buffer. The public functions copy a block there, point state at it and run Cipher or InvCipher,
 * whose steps read and write through that pointer. KeyExpansion has to fill RoundKey beforehand;
 * the ECB functions do so for each full block, the CBC functions only when given a key. Since both
 * modes share RoundKey, an ECB call between two CBC calls replaces the schedule that a null key
 * would reuse. Iv follows the ciphertext through the caller's memory from block to block.
 */
#include "seclib/aes.h"

#include <cstring>

#include "seclib/aes_tables.h"
#include "seclib/sec_Wipe.h"

namespace {

const int Nb = 4;
const int Nk = 8;
const int Nr = 14;
const uint32_t c_blockLen = 16;

typedef uint8_t state_t[4][4];  // [column][row]: byte 4c + r

// The module state.
state_t* state = nullptr;
// Nb * (Nr + 1) = 60 words of 4 bytes: 16 bytes for the opening AddRoundKey and 16 for each of the
// 14 rounds.
uint8_t RoundKey[240];
// Read only while KeyExpansion runs, so the caller's key bytes need not outlive the call that
// passed them.
const uint8_t* Key = nullptr;
// Points into the caller's memory and is not a copy, so that block must stay unchanged while the
// chain goes on.
const uint8_t* Iv = nullptr;
// The chaining value when a chain is continued after AES_clear_state.
const uint8_t c_zeroBlock[16] = {0};

uint8_t getSBoxValue(uint8_t num) { return aes_sbox[num]; }
uint8_t getSBoxInvert(uint8_t num) { return aes_rsbox[num]; }

// The first 8 words are the key itself. Each later word is the one 8 places back XORed with the
// previous word, which is transformed first at every fourth position.
void KeyExpansion() {
    uint8_t tempa[4];
    for (int i = 0; i < Nk; ++i) {
        for (int j = 0; j < 4; ++j) RoundKey[i * 4 + j] = Key[i * 4 + j];
    }
    for (int i = Nk; i < Nb * (Nr + 1); ++i) {
        for (int j = 0; j < 4; ++j) tempa[j] = RoundKey[(i - 1) * 4 + j];
        if (i % Nk == 0) {
            // Saved because tempa[0] is overwritten before the rotation needs it for tempa[3]. The
            // round constant index i / Nk runs from 1 at word 8 to 7 at word 56.
            const uint8_t first = tempa[0];
            tempa[0] = static_cast<uint8_t>(getSBoxValue(tempa[1]) ^ aes_Rcon[i / Nk]);
            tempa[1] = getSBoxValue(tempa[2]);
            tempa[2] = getSBoxValue(tempa[3]);
            tempa[3] = getSBoxValue(first);
        } else if (i % Nk == 4) {
            for (int j = 0; j < 4; ++j) tempa[j] = getSBoxValue(tempa[j]);
        }
        for (int j = 0; j < 4; ++j) {
            RoundKey[i * 4 + j] = static_cast<uint8_t>(RoundKey[(i - Nk) * 4 + j] ^ tempa[j]);
        }
    }
    // The last word of the schedule would otherwise stay behind on the stack.
    sec_Wipe(tempa, sizeof tempa);
}

void AddRoundKey(int round) {
    for (int c = 0; c < 4; ++c) {
        // Round 2, column 1, row 3 reads byte 2*16 + 1*4 + 3 = 39.
        for (int r = 0; r < 4; ++r) (*state)[c][r] ^= RoundKey[round * Nb * 4 + c * Nb + r];
    }
}

void SubBytes() {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) (*state)[c][r] = getSBoxValue((*state)[c][r]);
    }
}

void InvSubBytes() {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) (*state)[c][r] = getSBoxInvert((*state)[c][r]);
    }
}

// Row r moves r columns to the left.
void ShiftRows() {
    for (int r = 1; r < 4; ++r) {
        uint8_t row[4];
        for (int c = 0; c < 4; ++c) row[c] = (*state)[(c + r) % 4][r];
        for (int c = 0; c < 4; ++c) (*state)[c][r] = row[c];
    }
}

void InvShiftRows() {
    for (int r = 1; r < 4; ++r) {
        uint8_t row[4];
        // The mirror of ShiftRows: row r moves r columns to the right. The local row is needed
        // because the move happens in place.
        for (int c = 0; c < 4; ++c) row[(c + r) % 4] = (*state)[c][r];
        for (int c = 0; c < 4; ++c) (*state)[c][r] = row[c];
    }
}

uint8_t xtime(uint8_t x) { return aes_detail::xtime(x); }

void MixColumns() {
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = (*state)[c];
        // XORing a byte with all leaves the other three, and xtime(a ^ next) adds 2a ^ 2*next.
        // Together that is 2a ^ 3*next ^ the remaining two, the MixColumns row, with one xtime per
        // byte.
        const uint8_t all = static_cast<uint8_t>(col[0] ^ col[1] ^ col[2] ^ col[3]);
        // Row 3 needs the original row 0, which the first pass of the loop has overwritten by
        // then.
        const uint8_t first = col[0];
        for (int r = 0; r < 4; ++r) {
            const uint8_t next = r < 3 ? col[r + 1] : first;
            col[r] = static_cast<uint8_t>(col[r] ^ all ^ xtime(static_cast<uint8_t>(col[r] ^ next)));
        }
    }
}

void InvMixColumns() {
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = (*state)[c];
        // Each result mixes all four old bytes, so they are copied before the column is
        // overwritten.
        const uint8_t a[4] = {col[0], col[1], col[2], col[3]};
        for (int r = 0; r < 4; ++r) {
            col[r] = static_cast<uint8_t>(
                aes_detail::gmul(a[r], 0x0e) ^ aes_detail::gmul(a[(r + 1) % 4], 0x0b) ^
                aes_detail::gmul(a[(r + 2) % 4], 0x0d) ^ aes_detail::gmul(a[(r + 3) % 4], 0x09));
        }
    }
}

void Cipher() {
    AddRoundKey(0);
    for (int round = 1; round < Nr; ++round) {
        SubBytes();
        ShiftRows();
        MixColumns();
        AddRoundKey(round);
    }
    // The last round has no MixColumns, so it stands outside the loop.
    SubBytes();
    ShiftRows();
    AddRoundKey(Nr);
}

// Undoes Cipher from the last round key to the first. Within a round AddRoundKey must come before
// InvMixColumns, because Cipher mixes first and adds the key afterwards.
void InvCipher() {
    AddRoundKey(Nr);
    for (int round = Nr - 1; round > 0; --round) {
        InvShiftRows();
        InvSubBytes();
        AddRoundKey(round);
        InvMixColumns();
    }
    InvShiftRows();
    InvSubBytes();
    AddRoundKey(0);
}

void XorWithIv(uint8_t* buf) {
    const uint8_t* chain = Iv != nullptr ? Iv : c_zeroBlock;
    for (uint32_t i = 0; i < c_blockLen; ++i) buf[i] ^= chain[i];
}

// Key and iv are independent: a null one leaves the earlier schedule or chain position in force.
void startChain(const uint8_t* key, const uint8_t* iv) {
    if (key != nullptr) {
        Key = key;
        KeyExpansion();
    }
    if (iv != nullptr) {
        Iv = iv;
    }
}

}  // namespace

namespace {

void ecb(const uint8_t* input, const uint8_t* key, uint8_t* output, uint32_t length,
         void (*transform)()) {
    std::memmove(output, input, length);
    // Returns before state, Key or RoundKey change, so a short call does not disturb a key that
    // CBC may continue with.
    if (length < c_blockLen) return;
    state = reinterpret_cast<state_t*>(output);
    Key = key;
    KeyExpansion();
    transform();
}

}  // namespace

void AES_ECB_encrypt(const uint8_t* input, const uint8_t* key, uint8_t* output,
                     const uint32_t length) {
    ecb(input, key, output, length, &Cipher);
}

void AES_ECB_decrypt(const uint8_t* input, const uint8_t* key, uint8_t* output,
                     const uint32_t length) {
    ecb(input, key, output, length, &InvCipher);
}

void AES_CBC_encrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key,
                            const uint8_t* iv) {
    startChain(key, iv);
    // Only whole blocks run: for length 40 the loop takes offsets 0 and 16, and stops at 32
    // because 48 > 40.
    for (uint32_t at = 0; at + c_blockLen <= length; at += c_blockLen) {
        XorWithIv(input + at);
        std::memmove(output + at, input + at, c_blockLen);
        state = reinterpret_cast<state_t*>(output + at);
        Cipher();
        // The ciphertext just written chains into the next block, in this call or in a later one
        // with a null iv.
        Iv = output + at;
    }
}

void AES_CBC_decrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key,
                            const uint8_t* iv) {
    startChain(key, iv);
    for (uint32_t at = 0; at + c_blockLen <= length; at += c_blockLen) {
        std::memmove(output + at, input + at, c_blockLen);
        state = reinterpret_cast<state_t*>(output + at);
        InvCipher();
        XorWithIv(output + at);
        // The chain needs the ciphertext, which output no longer holds after InvCipher. If output
        // overlaid input, this would point at plaintext and spoil the next block.
        Iv = input + at;
    }
}

void AES_clear_state() {
    // Only the module's own schedule is wiped; the caller's key and iv bytes are merely forgotten
    // and remain the caller's to clear.
    sec_Wipe(RoundKey, sizeof RoundKey);
    state = nullptr;
    Key = nullptr;
    Iv = nullptr;
}
