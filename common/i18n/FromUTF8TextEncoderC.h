// Base of the encoders that read UTF-8 themselves: splits each block into
// the character begun by the kept bytes and the rest, so that subclasses only
// encode input that starts with a whole character.
#pragma once

#include "common/i18n/TextEncoderI.h"
#include "common/i18n/UnusedByteBufferC.h"

class FromUTF8TextEncoderC : public UnusedByteBufferC, public TextEncoderI {
  public:
    FromUTF8TextEncoderC() : UnusedByteBufferC(6) {}
    ~FromUTF8TextEncoderC() override {}

    // Length of the UTF-8 character at bytes.
    size_t charLen(const U8BitT* bytes, size_t byteCount) const override;
    size_t encodedLength(const UTF8T* utf8Chars, size_t utf8ByteCount) override;
    size_t encode(const UTF8T* utf8Chars, size_t utf8ByteCount, U8BitT* bytes, size_t bufLen,
                  bool* wasLossy) override;

    // Encoded length of the whole characters at the start of utf8Chars; the
    // input bytes they take go through numBytesUsed.
    virtual size_t encodedLengthWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount,
                                                    size_t* numBytesUsed) = 0;
    // Encodes the whole characters at the start of utf8Chars while their
    // encoded form fits in bufLen; sets wasLossy (when not null) and the input
    // used (inputBytesUsed).
    virtual size_t encodeWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount,
                                             U8BitT* bytes, size_t bufLen, bool* wasLossy,
                                             size_t* inputBytesUsed) = 0;
};
