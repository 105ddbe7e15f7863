// Base of the stateful decoders: splits each block into the character begun
// by the kept bytes and the rest, so that subclasses only decode input that
// starts with a whole character.
#pragma once

#include "common/i18n/TextDecoderI.h"
#include "common/i18n/UnusedByteBufferC.h"

class TextDecoderWithUnusedBytesC : public UnusedByteBufferC, public TextDecoderI {
  public:
    explicit TextDecoderWithUnusedBytesC(size_t maxUnused) : UnusedByteBufferC(maxUnused) {}
    ~TextDecoderWithUnusedBytesC() override {}

    size_t decodedLength(const U8BitT* bytes, size_t byteCount) override;
    size_t decodeBytes(const U8BitT* bytes, size_t byteCount, UTF8T* utf8Chars, size_t bufLen,
                       size_t* numChars) override;

    // UTF-8 length of the whole characters at the start of bytes; the input
    // bytes they take go through numBytesUsed.
    virtual size_t decodedLengthWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                                    size_t* numBytesUsed) = 0;
    // Decodes the whole characters at the start of bytes while their UTF-8
    // form fits in bufLen; the input used and the characters written go
    // through numBytesUsed and numChars (when not null).
    virtual size_t decodeBytesWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                                  size_t* numBytesUsed, UTF8T* utf8Chars,
                                                  size_t bufLen, size_t* numChars) = 0;
};
