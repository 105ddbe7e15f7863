#include "common/i18n/TextDecoderWithUnusedBytesC.h"

size_t TextDecoderWithUnusedBytesC::decodedLength(const U8BitT* bytes, size_t byteCount) {
    return measureKeeping(bytes, byteCount,
                          [this](const U8BitT* in, size_t n, U8BitT*, size_t, size_t* used) {
                              return decodedLengthWithFullCharAtStart(in, n, used);
                          });
}

size_t TextDecoderWithUnusedBytesC::decodeBytes(const U8BitT* bytes, size_t byteCount,
                                                UTF8T* utf8Chars, size_t bufLen, size_t* numChars) {
    size_t chars = 0;
    const size_t written = convertKeeping(
        bytes, byteCount, utf8Chars, bufLen,
        [this, &chars](const U8BitT* in, size_t n, U8BitT* out, size_t room, size_t* used) {
            size_t c = 0;
            const size_t w = decodeBytesWithFullCharAtStart(in, n, used, out, room, &c);
            chars += c;
            return w;
        });
    if (numChars != nullptr) *numChars = chars;
    return written;
}
