// Encodes to a one-byte encoding that holds the code points up to a highest
// one (ASCII, ISO 8859-1); a character above it is written as "~" and is lossy.
#pragma once

#include "common/i18n/FromUTF8TextEncoderC.h"

class SingleByteTextEncoderC : public FromUTF8TextEncoderC {
  public:
    SingleByteTextEncoderC(TextEncodingI* encoding, UCS4T maxChar)
        : encoding(encoding), m_maxChar(maxChar) {}
    ~SingleByteTextEncoderC() override {}

    size_t encodedLengthWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount,
                                            size_t* numBytesUsed) override;
    size_t encodeWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount, U8BitT* bytes,
                                     size_t bufLen, bool* wasLossy,
                                     size_t* inputBytesUsed) override;
    TextEncodingI* toEncoding() const override { return encoding; }

  private:
    TextEncodingI* encoding;
    const UCS4T m_maxChar;  // the highest character the encoding holds
};
