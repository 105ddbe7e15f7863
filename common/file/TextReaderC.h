// TextReaderC: the abstract source of characters, with line reading.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// End of input: 0xFFFFFFFF from getChar, null from read and readLine(),
// c_errTextEnd (0xE0CB001A, returned, not recorded) from readLine(line).
//
// Slot order after the two destructor slots: close, getChar, read, unRead,
// readLine(), readLine(line), readToEnd. getChar, both readLine and
// readToEnd are built on read and unRead.
class TextReaderC {
public:
    virtual ~TextReaderC() {}
    // The base answers 0.
    virtual ErrorT close() { return 0; }
    // The next character; 0xFFFFFFFF at the end.
    virtual UCS4T getChar();
    // A new string (the caller deletes it) of at most maxCharacters
    // characters; null at the end.
    virtual StringC* read(size_t maxCharacters) = 0;
    // Puts chars back in front of what is still to be read.
    virtual void unRead(StringC chars) = 0;
    // A new string (the caller deletes it) with the next line; null where
    // readLine(line) fails.
    virtual StringC* readLine();
    // The next line without its break (LF, CR or CR LF) into line; 0, or
    // c_errTextEnd when nothing at all is left.
    virtual ErrorT readLine(StringC& line);
    // All the rest.
    virtual StringC readToEnd();
};
