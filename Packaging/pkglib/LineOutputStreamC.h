// LineOutputStreamC: an output stream that cuts the bytes written to it into
// lines and hands each to writeLine.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/file/OutputStreamC.h"
#include "common/string/api/StringC.h"

// The bytes of a line are kept until its terminator arrives, so a character
// or a CR LF pair split between two writes stays whole. A last line without
// terminator stays pending: close does not deliver it.
//
// Slot order after the two destructor slots: close, write, writeFrom,
// operator<<, flush, setLength, writeLine.
class LineOutputStreamC : public OutputStreamC {
public:
    // encoding: the name of the encoding the bytes are decoded in (kept,
    // not copied).
    explicit LineOutputStreamC(const char* encoding);
    // Calls close.
    ~LineOutputStreamC() override;

    // Returns 0.
    ErrorT close() override;
    // 0, or the first non-zero result of writeLine, which stops the scan:
    // the bytes after that line are kept for the next write.
    ErrorT write(const U8BitT* buf, FileXferT n) override;
    using OutputStreamC::write;
    ErrorT flush() override { return 0; }
    ErrorT setLength(FileSizeT) override { return 0; }
    // One line without its terminator; non-zero stops the write.
    virtual ErrorT writeLine(StringC line) = 0;

    const char* m_Encoding;
    StringC m_Line;  // the last line handed out

private:
    std::string m_Pending;  // bytes of the line not yet ended
    bool m_AfterCR;         // the last byte written ended a line with CR
};
