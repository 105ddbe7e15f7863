#include "common/i18n/WCharTextDecoderC.h"

#include <cstring>

#include "common/i18n/CharWalk.h"
#include "common/i18n/TextEncodingI.h"

namespace {

// One 32-bit unit; a value beyond the system's character range is replaced.
bool readWChar(const U8BitT* p, size_t avail, size_t* len, UCS4T* c) {
    if (avail < sizeof(wchar_t)) return false;
    wchar_t w;
    std::memcpy(&w, p, sizeof w);
    *c = static_cast<UCS4T>(w) <= 0x7FFFFFFF ? static_cast<UCS4T>(w) : 0xFFFD;
    *len = sizeof w;
    return true;
}

size_t walkWChars(const U8BitT* bytes, size_t byteCount, size_t* used, UTF8T* out, size_t room,
                  size_t* chars, bool measure) {
    return DecodeWalk(bytes, byteCount, used, out, room, chars, measure, readWChar);
}

}  // namespace

WCharTextDecoderC::WCharTextDecoderC(TextEncodingI*) : TextDecoderWithUnusedBytesC(8) {}

size_t WCharTextDecoderC::charLen(const U8BitT*, size_t byteCount) const {
    return byteCount >= 4 ? 4 : 8;
}

TextEncodingI* WCharTextDecoderC::fromEncoding() const { return TextEncodingI::WCHAR(); }

size_t WCharTextDecoderC::decodedLengthWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                                           size_t* numBytesUsed) {
    return walkWChars(bytes, byteCount, numBytesUsed, nullptr, 0, nullptr, true);
}

size_t WCharTextDecoderC::decodeBytesWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                                         size_t* numBytesUsed, UTF8T* utf8Chars,
                                                         size_t bufLen, size_t* numChars) {
    return walkWChars(bytes, byteCount, numBytesUsed, utf8Chars, bufLen, numChars, false);
}

size_t WCharTextDecoderC::decodeWChars(const wchar_t* wcharChars, size_t wcharCount,
                                       UTF8T* utf8Chars, size_t bufLen, size_t* numChars,
                                       size_t* numBytesUsed) {
    return walkWChars(reinterpret_cast<const U8BitT*>(wcharChars), wcharCount * sizeof(wchar_t),
                      numBytesUsed, utf8Chars, bufLen, numChars, false);
}

size_t WCharTextDecoderC::decodedLength(const wchar_t* wchars, size_t wcharCount,
                                        size_t* numBytesUsed) {
    return walkWChars(reinterpret_cast<const U8BitT*>(wchars), wcharCount * sizeof(wchar_t),
                      numBytesUsed, nullptr, 0, nullptr, true);
}
