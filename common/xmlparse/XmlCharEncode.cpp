// Encoders of a single code point and the XML character check.

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTokInternal.h"

int checkCharRefNumber(int c) {
    if (c < 0) return -1;
    switch (c >> 8) {
        case 0xD8:
        case 0xD9:
        case 0xDA:
        case 0xDB:
        case 0xDC:
        case 0xDD:
        case 0xDE:
        case 0xDF:
            return -1;
        case 0:
            if (latin1_encoding.type[c] == BYTE_NONXML) return -1;
            break;
        case 0xFF:
            if (c == 0xFFFE || c == 0xFFFF) return -1;
            break;
        default:
            break;
    }
    return c;
}

int XmlUtf8Encode(int c, char* buf) {
    if (c < 0) return 0;
    if (c < 0x80) {
        buf[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        buf[0] = static_cast<char>(0xC0 | (c >> 6));
        buf[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        buf[0] = static_cast<char>(0xE0 | (c >> 12));
        buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    if (c < 0x110000) {
        buf[0] = static_cast<char>(0xF0 | (c >> 18));
        buf[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        buf[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf[3] = static_cast<char>(0x80 | (c & 0x3F));
        return 4;
    }
    return 0;
}

int XmlUtf16Encode(int charNum, unsigned short* buf) {
    if (charNum < 0) return 0;
    if (charNum < 0x10000) {
        buf[0] = static_cast<unsigned short>(charNum);
        return 1;
    }
    if (charNum < 0x110000) {
        charNum -= 0x10000;
        buf[0] = static_cast<unsigned short>(0xD800 + (charNum >> 10));
        buf[1] = static_cast<unsigned short>(0xDC00 + (charNum & 0x3FF));
        return 2;
    }
    return 0;
}
