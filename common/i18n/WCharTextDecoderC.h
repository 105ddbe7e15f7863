// Decodes 32-bit wide characters in native order, one unit per character.
// Values up to 0x7FFFFFFF pass unchanged (in the system's six-byte UTF-8
// form); a unit of 0x80000000 or more becomes U+FFFD.
#pragma once

#include "common/i18n/TextDecoderWithUnusedBytesC.h"

class WCharTextDecoderC : public TextDecoderWithUnusedBytesC {
  public:
    explicit WCharTextDecoderC(TextEncodingI* encoding = nullptr);
    ~WCharTextDecoderC() override {}

    using TextDecoderWithUnusedBytesC::decodedLength;

    size_t charLen(const U8BitT* bytes, size_t byteCount) const override;
    size_t decodedLengthWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                            size_t* numBytesUsed) override;
    size_t decodeBytesWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                          size_t* numBytesUsed, UTF8T* utf8Chars, size_t bufLen,
                                          size_t* numChars) override;
    TextEncodingI* fromEncoding() const override;
    size_t maxDecodedLength(size_t byteCount) const override { return (byteCount / 4) * 6; }

    // The same over a wchar_t array: returns the UTF-8 bytes written (at most
    // bufLen); numChars and numBytesUsed (input bytes, 4 per unit) are set
    // when not null.
    static size_t decodeWChars(const wchar_t* wcharChars, size_t wcharCount, UTF8T* utf8Chars,
                               size_t bufLen, size_t* numChars, size_t* numBytesUsed);
    // UTF-8 length of a wchar_t array; numBytesUsed as above.
    static size_t decodedLength(const wchar_t* wchars, size_t wcharCount, size_t* numBytesUsed);
};
