#include "common/i18n/UTF8TextDecoderC.h"

#include "common/i18n/CharWalk.h"
#include "common/i18n/TextEncodingI.h"

namespace {

// True when the len bytes at p that decoded to c are the shortest form of a
// Unicode scalar value.
bool isWellFormed(const U8BitT* p, size_t len, UCS4T c) {
    if (len == 1) return *p < 0x80;
    if (UTF8Len(p) != len) return false;  // cut short by a byte that is not a continuation
    if (UTF8Len(c) != len) return false;  // overlong
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

UTF8TextDecoderC::UTF8TextDecoderC(TextEncodingI*) : TextDecoderWithUnusedBytesC(6) {}

size_t UTF8TextDecoderC::charLen(const U8BitT* bytes, size_t byteCount) const {
    return UTF8CharLen(bytes, byteCount);
}

TextEncodingI* UTF8TextDecoderC::fromEncoding() const { return TextEncodingI::UTF8(); }

size_t UTF8TextDecoderC::walk(const U8BitT* bytes, size_t byteCount, size_t* used, UTF8T* out,
                              size_t room, size_t* chars, bool measure) {
    bool replaced = false;
    const size_t written =
        DecodeWalk(bytes, byteCount, used, out, room, chars, measure,
                   [&replaced](const U8BitT* p, size_t avail, size_t* len, UCS4T* c) {
                       *len = UTF8CharLen(p, avail);
                       if (*len > avail) return false;
                       const UTF8T* q = p;
                       *c = UTF8Get(q);
                       if (!isWellFormed(p, *len, *c)) {
                           *c = 0xFFFD;
                           replaced = true;
                       }
                       return true;
                   });
    if (!measure && replaced) m_replaced = true;
    return written;
}

size_t UTF8TextDecoderC::decodedLengthWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                                          size_t* numBytesUsed) {
    return walk(bytes, byteCount, numBytesUsed, nullptr, 0, nullptr, true);
}

size_t UTF8TextDecoderC::decodeBytesWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                                        size_t* numBytesUsed, UTF8T* utf8Chars,
                                                        size_t bufLen, size_t* numChars) {
    return walk(bytes, byteCount, numBytesUsed, utf8Chars, bufLen, numChars, false);
}
