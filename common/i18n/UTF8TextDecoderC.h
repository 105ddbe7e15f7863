// Decodes UTF-8 from outside (also the system 8-bit encoding). Only
// well-formed UTF-8 (RFC 3629) passes: a malformed sequence, an overlong form,
// an encoded surrogate and a value above 0x10FFFF each become one U+FFFD, so
// no filter on the decoded text can be bypassed by another spelling.
#pragma once

#include "common/i18n/TextDecoderWithUnusedBytesC.h"

class UTF8TextDecoderC : public TextDecoderWithUnusedBytesC {
  public:
    explicit UTF8TextDecoderC(TextEncodingI* encoding = nullptr);
    ~UTF8TextDecoderC() override {}

    size_t charLen(const U8BitT* bytes, size_t byteCount) const override;
    size_t decodedLengthWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                            size_t* numBytesUsed) override;
    size_t decodeBytesWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                          size_t* numBytesUsed, UTF8T* utf8Chars, size_t bufLen,
                                          size_t* numChars) override;
    TextEncodingI* fromEncoding() const override;
    size_t maxDecodedLength(size_t byteCount) const override { return 3 * byteCount; }

    // Whether any U+FFFD was written in place of input since the last reset
    // (the UTF-8 encoder reports that as lossy).
    bool replacedAny() const { return m_replaced; }
    void resetReplaced() { m_replaced = false; }

  private:
    size_t walk(const U8BitT* bytes, size_t byteCount, size_t* used, UTF8T* out, size_t room,
                size_t* chars, bool measure);

    bool m_replaced = false;
};
