// UTF8MemoryStreamC: a growable memory stream that receives a program's
// output and hands it back line by line.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/process/MemoryStreamC.h"
#include "common/string/api/StringC.h"

// Writing appends; reading starts at the current position, so a writer
// rewinds (seek to 0 from the beginning) before reading lines.
class UTF8MemoryStreamC : public MemoryStreamC {
public:
    // An owned buffer of 1024 bytes that grows as it is written.
    UTF8MemoryStreamC();

    // 0 with the next line (without its terminator: CR LF, CR or LF), or -1
    // with an empty line at the end of the data. A line that is valid UTF-8
    // is decoded as UTF-8, any other as ISO-8859-1.
    ErrorT readLine(StringC& line);

    // As readLine, the line's bytes left undecoded: they stay valid until
    // the stream is written or closed. False at the end of the data.
    bool readLineBytes(const char*& bytes, size_t& length) {
        return ReadLineBytes(*this, bytes, length);
    }
    // The same over any memory stream.
    static bool ReadLineBytes(MemoryStreamC& stream, const char*& bytes, size_t& length);

    // The bytes as text: UTF-8 when valid, else ISO-8859-1.
    static StringC Decode(const char* bytes, size_t length);
};
