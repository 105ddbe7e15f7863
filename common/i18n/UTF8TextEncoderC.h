// Encodes the system's UTF-8 to well-formed UTF-8 (also the system 8-bit
// encoding) through a UTF-8 decoder, which keeps the bytes of a split
// character. A value UTF-8 cannot hold (a surrogate, above 0x10FFFF) or a
// malformed sequence is written as U+FFFD and reported as lossy.
#pragma once

#include "common/i18n/TextEncoderI.h"

class UTF8TextDecoderC;

class UTF8TextEncoderC : public TextEncoderI {
  public:
    explicit UTF8TextEncoderC(TextEncodingI* encoding = nullptr);
    ~UTF8TextEncoderC() override;
    UTF8TextEncoderC(const UTF8TextEncoderC&) = delete;
    UTF8TextEncoderC& operator=(const UTF8TextEncoderC&) = delete;

    TextEncodingI* toEncoding() const override;
    size_t encodedLength(const UTF8T* utf8Chars, size_t utf8ByteCount) override;
    size_t encode(const UTF8T* utf8Chars, size_t utf8ByteCount, U8BitT* bytes, size_t bufLen,
                  bool* wasLossy) override;

  private:
    UTF8TextDecoderC* decoder;  // owned
};
