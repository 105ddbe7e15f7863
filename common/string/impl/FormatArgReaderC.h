// Reads the arguments of a format call as the conversions want them.
#pragma once

#include <sys/time.h>

#include "common/string/api/ArgListC.h"
#include "common/string/api/BasicTypes.h"

// Every reader takes a 0-based index. A missing argument (index outside the
// list) is reported as "a != 0" and an argument of a kind the reader does not
// accept as "Type mismatch in string formatting"; both give the reader's
// replacement value, so no text can make formatting read past the list or
// read an argument as a class it is not.
class FormatArgReaderC {
public:
    explicit FormatArgReaderC(const ArgListC& args) : m_args(args) {}

    // Widths and precisions (32-bit). [0]
    S32BitT asInt(ssize_t index) const;
    S64BitT asLongLong(ssize_t index) const;    // [0]
    U64BitT asULongLong(ssize_t index) const;   // [0]
    UCS4T asChar(ssize_t index) const;          // [' ']
    const void* asObjRef(ssize_t index) const;  // [null]
    // The CharStar text, owned by the list. [the empty text]
    const char* asCharStar(ssize_t index) const;
    // The String argument or null, without any report: '%s' takes a String
    // as it is and reads every other kind as bytes.
    const StringC* stringOrNull(ssize_t index) const;
    // The argument for asString (String, UCS4, CharStar, Guid), or null after
    // the report. [the empty string]
    const ArgC* forString(ssize_t index) const;
    timeval asTimeval(ssize_t index) const;     // [0, 0]

private:
    const ArgC* present(ssize_t index) const;
    void mismatch() const;

    const ArgListC& m_args;
};
