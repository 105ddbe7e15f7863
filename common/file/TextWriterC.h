// TextWriterC: the abstract sink of text, with a newline convention.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class TextEncodingI;

// Slot order after the two destructor slots: getEncoding, close, flush,
// write.
class TextWriterC {
public:
    static const StringC& DOSNewLine;   // "\r\n"
    static const StringC& MacNewLine;   // "\r"
    static const StringC& UNIXNewLine;  // "\n"

    TextWriterC();
    virtual ~TextWriterC() {}

    virtual TextEncodingI* getEncoding() = 0;
    // The base answers 0.
    virtual ErrorT close() { return 0; }
    // The base answers 0.
    virtual ErrorT flush() { return 0; }
    virtual ErrorT write(const StringC& str) = 0;

    const StringC& getNewLine() const { return newLine; }
    void setNewLine(const StringC& nl) { newLine = nl; }
    // write(str + "\n"); the break comes out as newLine.
    ErrorT writeLine(const StringC& str);
    // Every CR LF, lone CR and LF of str as newLine.
    StringC replaceLineBreaks(const StringC& str) const;

    StringC newLine;  // the line break written, "\n" unless set
};
