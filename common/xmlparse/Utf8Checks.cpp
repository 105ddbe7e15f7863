#include "common/xmlparse/Utf8Checks.h"

#include "common/xmlparse/NamingBitmap.h"

namespace {

unsigned byteAt(const char* p, int i) { return static_cast<unsigned char>(p[i]); }
bool isTrail(unsigned b) { return (b & 0xC0) == 0x80; }

unsigned decode2(const char* p) { return ((byteAt(p, 0) & 0x1F) << 6) | (byteAt(p, 1) & 0x3F); }
unsigned decode3(const char* p) {
    return ((byteAt(p, 0) & 0x0F) << 12) | ((byteAt(p, 1) & 0x3F) << 6) | (byteAt(p, 2) & 0x3F);
}

}  // namespace

int utf8_isInvalid2(const ENCODING*, const char* p) {
    // C0 and C1 can only begin overlong forms of ASCII.
    return byteAt(p, 0) < 0xC2 || !isTrail(byteAt(p, 1));
}

int utf8_isInvalid3(const ENCODING*, const char* p) {
    unsigned b0 = byteAt(p, 0), b1 = byteAt(p, 1), b2 = byteAt(p, 2);
    if (!isTrail(b1) || !isTrail(b2)) return 1;
    if (b0 == 0xE0 && b1 < 0xA0) return 1;          // overlong
    if (b0 == 0xED && b1 >= 0xA0) return 1;         // surrogate
    return b0 == 0xEF && b1 == 0xBF && b2 >= 0xBE;  // U+FFFE, U+FFFF
}

int utf8_isInvalid4(const ENCODING*, const char* p) {
    unsigned b0 = byteAt(p, 0), b1 = byteAt(p, 1);
    if (!isTrail(b1) || !isTrail(byteAt(p, 2)) || !isTrail(byteAt(p, 3))) return 1;
    if (b0 == 0xF0 && b1 < 0x90) return 1;  // overlong
    return b0 == 0xF4 && b1 >= 0x90;        // above U+10FFFF
}

int utf8_isName2(const ENCODING* enc, const char* p) {
    return !utf8_isInvalid2(enc, p) && isNameCode(decode2(p));
}

int utf8_isName3(const ENCODING* enc, const char* p) {
    return !utf8_isInvalid3(enc, p) && isNameCode(decode3(p));
}

int utf8_isNmstrt2(const ENCODING* enc, const char* p) {
    return !utf8_isInvalid2(enc, p) && isNameStartCode(decode2(p));
}

int utf8_isNmstrt3(const ENCODING* enc, const char* p) {
    return !utf8_isInvalid3(enc, p) && isNameStartCode(decode3(p));
}

int isNever(const ENCODING*, const char*) { return 0; }
