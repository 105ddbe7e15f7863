// Encodes to UTF-16: big-endian for "utf16be", little-endian for "utf16" and
// "utf16le". A value above 0x10FFFF is written as U+FFFD and is lossy; a
// surrogate value is written as it is.
#pragma once

#include "common/i18n/FromUTF8TextEncoderC.h"

class UTF16TextEncoderC : public FromUTF8TextEncoderC {
  public:
    explicit UTF16TextEncoderC(TextEncodingI* encoding);
    ~UTF16TextEncoderC() override {}

    size_t encodedLengthWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount,
                                            size_t* numBytesUsed) override;
    size_t encodeWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount, U8BitT* bytes,
                                     size_t bufLen, bool* wasLossy,
                                     size_t* inputBytesUsed) override;
    TextEncodingI* toEncoding() const override;

  private:
    TextEncodingI* encoding;
    BooleanT m_swap;  // units are written byte-swapped
};
