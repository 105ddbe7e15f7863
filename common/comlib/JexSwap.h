// Byte order exchange for the binary form of identifiers.
#pragma once

// The two bytes of value exchanged.
inline unsigned short JexSwap16(unsigned short value) {
    return static_cast<unsigned short>((value >> 8) | (value << 8));
}

// The four bytes of value in reverse order.
inline unsigned int JexSwap32(unsigned int value) {
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
           (value << 24);
}
