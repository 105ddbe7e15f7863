#include "common/i18n/SingleByteTextEncoderC.h"

#include "common/i18n/CharWalk.h"

namespace {

size_t walkChars(const UTF8T* in, size_t n, size_t* used, U8BitT* out, size_t room, bool* lossy,
                 bool measure, UCS4T maxChar) {
    return EncodeWalk(in, n, used, out, room, lossy, measure,
                      [maxChar](UCS4T c, U8BitT* buf, bool* charLossy) {
                          *charLossy = c > maxChar;
                          buf[0] = *charLossy ? '~' : static_cast<U8BitT>(c);
                          return size_t{1};
                      });
}

}  // namespace

size_t SingleByteTextEncoderC::encodedLengthWithFullCharAtStart(const UTF8T* utf8Chars,
                                                                size_t utf8ByteCount,
                                                                size_t* numBytesUsed) {
    return walkChars(utf8Chars, utf8ByteCount, numBytesUsed, nullptr, 0, nullptr, true, m_maxChar);
}

size_t SingleByteTextEncoderC::encodeWithFullCharAtStart(const UTF8T* utf8Chars,
                                                         size_t utf8ByteCount, U8BitT* bytes,
                                                         size_t bufLen, bool* wasLossy,
                                                         size_t* inputBytesUsed) {
    return walkChars(utf8Chars, utf8ByteCount, inputBytesUsed, bytes, bufLen, wasLossy, false,
                     m_maxChar);
}
