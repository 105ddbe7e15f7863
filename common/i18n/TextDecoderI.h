// Converts bytes of one encoding to UTF-8, block by block. An incomplete
// character at the end of a block is kept for the next call (and lost when
// the decoder is deleted). Conversions never fail: malformed input becomes
// U+FFFD.
#pragma once

#include "common/string/api/BasicTypes.h"

class TextEncodingI;

class TextDecoderI {
  public:
    virtual ~TextDecoderI() {}
    // The encoding decoded (a "utf16" decoder reports the order it detected).
    virtual TextEncodingI* fromEncoding() const = 0;
    // Bound on the UTF-8 length of byteCount input bytes (not counting a
    // character completed from bytes kept by an earlier call).
    virtual size_t maxDecodedLength(size_t byteCount) const = 0;
    // Exact number of UTF-8 bytes decodeBytes writes for the same input,
    // counting bytes kept from an earlier block; changes no state.
    virtual size_t decodedLength(const U8BitT* bytes, size_t byteCount) = 0;
    // Writes the UTF-8 text (not terminated) into utf8Chars, never more than
    // bufLen bytes; returns the bytes written and stores the characters
    // written through numChars when that is not null.
    virtual size_t decodeBytes(const U8BitT* bytes, size_t byteCount, UTF8T* utf8Chars,
                               size_t bufLen, size_t* numChars) = 0;
};
