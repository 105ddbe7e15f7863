// Converts UTF-8 text to one encoding, block by block. Characters the target
// cannot hold are replaced ("~" or U+FFFD) and reported through wasLossy.
// No encoder writes a preamble.
#pragma once

#include "common/string/api/BasicTypes.h"

class TextEncodingI;

class TextEncoderI {
  public:
    virtual ~TextEncoderI() {}
    // The encoding written.
    virtual TextEncodingI* toEncoding() const = 0;
    // Exact number of bytes encode writes for the same input, counting bytes
    // kept from an earlier block; changes no state. For the single byte NUL it
    // equals the encoding's code unit length.
    virtual size_t encodedLength(const UTF8T* utf8Chars, size_t utf8ByteCount) = 0;
    // Writes the encoded text into bytes, never more than bufLen bytes;
    // returns the bytes written and sets wasLossy (when not null) to whether
    // any character was replaced.
    virtual size_t encode(const UTF8T* utf8Chars, size_t utf8ByteCount, U8BitT* bytes,
                          size_t bufLen, bool* wasLossy) = 0;
};
