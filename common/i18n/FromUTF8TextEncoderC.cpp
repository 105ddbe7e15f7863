#include "common/i18n/FromUTF8TextEncoderC.h"

#include "common/i18n/Unicode.h"

size_t FromUTF8TextEncoderC::charLen(const U8BitT* bytes, size_t byteCount) const {
    return UTF8CharLen(bytes, byteCount);
}

size_t FromUTF8TextEncoderC::encodedLength(const UTF8T* utf8Chars, size_t utf8ByteCount) {
    return measureKeeping(utf8Chars, utf8ByteCount,
                          [this](const U8BitT* in, size_t n, U8BitT*, size_t, size_t* used) {
                              return encodedLengthWithFullCharAtStart(in, n, used);
                          });
}

size_t FromUTF8TextEncoderC::encode(const UTF8T* utf8Chars, size_t utf8ByteCount, U8BitT* bytes,
                                    size_t bufLen, bool* wasLossy) {
    bool lossy = false;
    const size_t written = convertKeeping(
        utf8Chars, utf8ByteCount, bytes, bufLen,
        [this, &lossy](const U8BitT* in, size_t n, U8BitT* out, size_t room, size_t* used) {
            bool l = false;
            const size_t w = encodeWithFullCharAtStart(in, n, out, room, &l, used);
            lossy = lossy || l;
            return w;
        });
    if (wasLossy != nullptr) *wasLossy = lossy;
    return written;
}
