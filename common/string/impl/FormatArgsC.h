// Turns a variable argument list into an ArgListC by reading a format text.
#pragma once

#include <cstdarg>

#include "common/string/api/ArgListC.h"

// The types come from the format text, not from the caller: the text must
// describe exactly what the caller pushed. At most c_maxPositions argument
// positions are read; conversions at higher positions are ignored.
class FormatArgsC {
public:
    enum FormatArgTypeE {
        FmtArgMissing = ' ',
        FmtArgChar = 'c',
        FmtArgShort = 'h',
        FmtArgInt = 'i',
        FmtArgLong = 'l',
        FmtArgLongLong = 'q',
        FmtArgUChar = 'C',
        FmtArgUShort = 'H',
        FmtArgUInt = 'I',
        FmtArgULong = 'L',
        FmtArgULongLong = 'Q',
        FmtArgUCS4 = 'U',
        FmtArgCharStar = 's',
        FmtArgStringC = 'S',
        FmtArgTimeVal = 't',
        FmtArgPointer = 'p'
    };

    static constexpr int c_maxPositions = 128;

    // Reads the UTF-8 bytes of fmt (NUL-terminated) and then the arguments
    // from ap (which the caller keeps and ends).
    static ArgListC build(const U8BitT* fmt, va_list ap);

    FormatArgsC();
    // First pass: the type of every position.
    void scan(const U8BitT* fmt);
    // Second pass: one value per position, 0 to the highest recorded.
    void read(va_list ap, ArgListC& list) const;

    int highest() const { return m_highest; }
    char typeAt(int pos) const { return m_types[pos]; }

private:
    const U8BitT* conversion(const U8BitT* p);
    const U8BitT* star(const U8BitT* p);
    const U8BitT* lengthAndType(const U8BitT* p);
    void record(int pos, char type);

    char m_types[c_maxPositions + 2];
    int m_highest = -1;
    int m_seq = 0;  // the next sequential position
};
