#include "common/i18n/SingleByteTextDecoderC.h"

#include "common/i18n/CharWalk.h"

namespace {

size_t walkBytes(const U8BitT* bytes, size_t byteCount, UTF8T* out, size_t room, size_t* numChars,
                 bool measure, U8BitT maxByte) {
    return DecodeWalk(bytes, byteCount, nullptr, out, room, numChars, measure,
                      [maxByte](const U8BitT* p, size_t, size_t* len, UCS4T* c) {
                          *c = *p <= maxByte ? *p : 0xFFFD;
                          *len = 1;
                          return true;
                      });
}

}  // namespace

size_t SingleByteTextDecoderC::maxDecodedLength(size_t byteCount) const {
    return byteCount * (m_maxByte == 0xFF ? UTF8Len(UCS4T{0xFF}) : UTF8Len(UCS4T{0xFFFD}));
}

size_t SingleByteTextDecoderC::decodedLength(const U8BitT* bytes, size_t byteCount) {
    return walkBytes(bytes, byteCount, nullptr, 0, nullptr, true, m_maxByte);
}

size_t SingleByteTextDecoderC::decodeBytes(const U8BitT* bytes, size_t byteCount, UTF8T* utf8Chars,
                                           size_t bufLen, size_t* numChars) {
    return walkBytes(bytes, byteCount, utf8Chars, bufLen, numChars, false, m_maxByte);
}
