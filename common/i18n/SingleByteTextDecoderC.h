// Decodes a one-byte encoding in which every byte up to a highest one is the
// code point of the same value (ASCII, ISO 8859-1); a byte above it becomes
// U+FFFD. Stateless: each call works on the bytes it is given alone.
#pragma once

#include "common/i18n/TextDecoderI.h"

class SingleByteTextDecoderC : public TextDecoderI {
  public:
    SingleByteTextDecoderC(TextEncodingI* encoding, U8BitT maxByte)
        : encoding(encoding), m_maxByte(maxByte) {}
    ~SingleByteTextDecoderC() override {}

    TextEncodingI* fromEncoding() const override { return encoding; }
    size_t maxDecodedLength(size_t byteCount) const override;
    size_t decodedLength(const U8BitT* bytes, size_t byteCount) override;
    // Stops before the first character whose UTF-8 form does not fit;
    // numChars is the number of characters written.
    size_t decodeBytes(const U8BitT* bytes, size_t byteCount, UTF8T* utf8Chars, size_t bufLen,
                       size_t* numChars) override;

  private:
    TextEncodingI* encoding;
    const U8BitT m_maxByte;  // the highest byte that is a character
};
