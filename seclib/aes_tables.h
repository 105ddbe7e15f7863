// The FIPS-197 tables: S-box, inverse S-box and round constants, computed
// at compile time from their definitions (multiplicative inverse in
// GF(2^8) followed by the affine map; powers of x).
#pragma once

#include <array>
#include <cstdint>

namespace aes_detail {

// Multiplication by x modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t xtime(uint8_t x) {
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) != 0 ? 0x1B : 0x00));
}

constexpr uint8_t gmul(uint8_t a, uint8_t b) {
    uint8_t p = 0;
    for (int i = 0; i < 8; ++i) {
        if ((b & 1) != 0) p = static_cast<uint8_t>(p ^ a);
        a = xtime(a);
        b = static_cast<uint8_t>(b >> 1);
    }
    return p;
}

// a^254, the inverse of a (0 for 0).
constexpr uint8_t inverse(uint8_t a) {
    uint8_t result = 1;
    uint8_t power = a;
    for (int e = 254; e > 0; e >>= 1) {
        if ((e & 1) != 0) result = gmul(result, power);
        power = gmul(power, power);
    }
    return a == 0 ? 0 : result;
}

constexpr uint8_t rotl8(uint8_t x, int n) {
    return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

constexpr std::array<uint8_t, 256> makeSbox() {
    std::array<uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i) {
        const uint8_t b = inverse(static_cast<uint8_t>(i));
        s[i] = static_cast<uint8_t>(b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^
                                    0x63);
    }
    return s;
}

constexpr std::array<uint8_t, 256> invert(const std::array<uint8_t, 256>& s) {
    std::array<uint8_t, 256> r{};
    for (int i = 0; i < 256; ++i) r[s[i]] = static_cast<uint8_t>(i);
    return r;
}

constexpr std::array<uint8_t, 11> makeRcon() {
    std::array<uint8_t, 11> r{};
    r[0] = 0x8d;  // unused: the rounds start at 1
    uint8_t x = 1;
    for (int i = 1; i < 11; ++i) {
        r[i] = x;
        x = xtime(x);
    }
    return r;
}

}  // namespace aes_detail

inline constexpr std::array<uint8_t, 256> aes_sbox = aes_detail::makeSbox();
inline constexpr std::array<uint8_t, 256> aes_rsbox = aes_detail::invert(aes_sbox);
inline constexpr std::array<uint8_t, 11> aes_Rcon = aes_detail::makeRcon();

static_assert(aes_sbox[0x00] == 0x63 && aes_sbox[0x53] == 0xed && aes_sbox[0xff] == 0x16,
              "FIPS-197 S-box");
static_assert(aes_rsbox[0x63] == 0x00 && aes_Rcon[10] == 0x36, "FIPS-197 tables");
