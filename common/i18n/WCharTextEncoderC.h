// Encodes to 32-bit wide characters in native order; never lossy.
#pragma once

#include "common/i18n/FromUTF8TextEncoderC.h"

class WCharTextEncoderC : public FromUTF8TextEncoderC {
  public:
    explicit WCharTextEncoderC(TextEncodingI* encoding = nullptr);
    ~WCharTextEncoderC() override {}

    size_t encodedLengthWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount,
                                            size_t* numBytesUsed) override;
    size_t encodeWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount, U8BitT* bytes,
                                     size_t bufLen, bool* wasLossy,
                                     size_t* inputBytesUsed) override;
    TextEncodingI* toEncoding() const override;

    // The complete characters of utf8Chars as a new array of utf8ByteCount + 1
    // wide characters (not terminated; the caller deletes it with delete[]);
    // numWChars, wasLossy (always false) and numBytesUsed are set when not null.
    static wchar_t* encodeWChars(const UTF8T* utf8Chars, size_t utf8ByteCount, size_t* numWChars,
                                 bool* wasLossy, size_t* numBytesUsed);
};
