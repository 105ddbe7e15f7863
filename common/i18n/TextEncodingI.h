// A text encoding: a process-wide object that hands out decoders (encoding to
// UTF-8) and encoders (UTF-8 to encoding) for its conversions.
#pragma once

#include "common/string/api/BasicTypes.h"

class TextDecoderI;
class TextEncoderI;

class TextEncodingI {
  public:
    virtual ~TextEncodingI() {}
    // A new decoder for one conversion or stream; the caller deletes it.
    virtual TextDecoderI* getDecoder() = 0;
    // A new encoder for one conversion or stream; the caller deletes it.
    virtual TextEncoderI* getEncoder() = 0;
    // The byte-order mark to write in front of a file or stream, or null;
    // its length goes through preambleLength when that is not null.
    virtual const U8BitT* getPreamble(size_t* preambleLength) const = 0;
    // Bytes of one code unit (1, 2 or 4).
    virtual size_t getCodeUnitLength() const = 0;

    // The eight encodings; they live until the process ends.
    static TextEncodingI* ASCII();    // "ascii"
    static TextEncodingI* SYS8();     // "system-8": UTF-8 without a preamble
    static TextEncodingI* LATIN1();   // "iso-8859-1"
    static TextEncodingI* UTF8();     // "utf8": preamble EF BB BF
    static TextEncodingI* UTF16();    // "utf16": order detected, written little-endian
    static TextEncodingI* UTF16BE();  // "utf16be"
    static TextEncodingI* UTF16LE();  // "utf16le"
    static TextEncodingI* WCHAR();    // "wchar_t": 32-bit units in native order
};
