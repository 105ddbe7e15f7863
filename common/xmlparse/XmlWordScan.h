#pragma once
// Word-at-a-time skipping over one-byte text: eight bytes are tested at once
// for the bytes a scanner loop must look at, so the loop's class lookups run
// only near them. Used by the scanners of records whose bytes from 0x20 to
// 0x7F keep their ASCII classes (normal_encoding::asciiPlain).

#include <cstdint>
#include <cstring>

namespace xmlword {

constexpr uint64_t c_Ones = 0x0101010101010101ULL;
constexpr uint64_t c_Highs = 0x8080808080808080ULL;
constexpr uint64_t c_Lows = 0x7F7F7F7F7F7F7F7FULL;

// The high bit of each byte of w equal to c.
inline uint64_t equalTo(uint64_t w, unsigned char c) {
    const uint64_t x = w ^ (c_Ones * c);
    return ~(((x & c_Lows) + c_Lows) | x | c_Lows);
}

// The high bit of each byte of w below Low (at most 0x80) or from 0x80 up.
template <unsigned char Low>
inline uint64_t outsideRange(uint64_t w) {
    static_assert(Low <= 0x80, "no carry between bytes");
    const uint64_t atLeastLow = ((w & c_Lows) + c_Ones * (0x80 - Low)) & c_Highs;
    return (w & c_Highs) | (~atLeastLow & c_Highs);
}

// Offset of the first byte (in memory order) whose high bit is set in mask.
inline size_t firstMarked(uint64_t mask) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<size_t>(__builtin_ctzll(mask)) / 8;
#else
    return static_cast<size_t>(__builtin_clzll(mask)) / 8;
#endif
}

// From ptr, the first byte below Low (0x20 or more), from 0x80 up or one of
// stops, or the last position with fewer than eight bytes before end: every
// byte skipped is none of them. A Low above 0x20 takes in the printable
// bytes below it with one test.
template <unsigned char Low, unsigned char... Stops>
inline const char* skipPlain(const char* ptr, const char* end) {
    while (end - ptr >= 8) {
        uint64_t w;
        std::memcpy(&w, ptr, sizeof(w));
        const uint64_t mask = (outsideRange<Low>(w) | ... | equalTo(w, Stops));
        if (mask != 0) return ptr + firstMarked(mask);
        ptr += 8;
    }
    return ptr;
}

}  // namespace xmlword
