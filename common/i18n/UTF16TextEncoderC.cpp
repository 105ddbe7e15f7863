#include "common/i18n/UTF16TextEncoderC.h"

#include <cstring>

#include "common/i18n/CharWalk.h"
#include "common/i18n/UTF16Swab.h"

namespace {

size_t walkUTF16(const UTF8T* in, size_t n, size_t* used, U8BitT* out, size_t room, bool* lossy,
                 bool measure, BooleanT swap) {
    return EncodeWalk(in, n, used, out, room, lossy, measure,
                      [swap](UCS4T c, U8BitT* buf, bool* charLossy) {
                          UTF16T units[2];
                          UTF16T* p = units;
                          UTF16Put(p, c, swap);
                          *charLossy = c > 0x10FFFF;
                          const size_t len = static_cast<size_t>(p - units) * sizeof(UTF16T);
                          std::memcpy(buf, units, len);
                          return len;
                      });
}

}  // namespace

UTF16TextEncoderC::UTF16TextEncoderC(TextEncodingI* encoding)
    : encoding(encoding), m_swap(encoding == UTF16EncodingNeedingSwab()) {}

TextEncodingI* UTF16TextEncoderC::toEncoding() const { return encoding; }

size_t UTF16TextEncoderC::encodedLengthWithFullCharAtStart(const UTF8T* utf8Chars,
                                                           size_t utf8ByteCount,
                                                           size_t* numBytesUsed) {
    return walkUTF16(utf8Chars, utf8ByteCount, numBytesUsed, nullptr, 0, nullptr, true, m_swap);
}

size_t UTF16TextEncoderC::encodeWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount,
                                                    U8BitT* bytes, size_t bufLen, bool* wasLossy,
                                                    size_t* inputBytesUsed) {
    return walkUTF16(utf8Chars, utf8ByteCount, inputBytesUsed, bytes, bufLen, wasLossy, false,
                     m_swap);
}
