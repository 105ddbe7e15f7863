// XmlStdioOutputStreamC: the XML writer over a standard I/O stream.
#pragma once

#include <cstdio>

#include "common/xmlbind/XmlOutputStreamC.h"

class XmlStdioOutputStreamC : public XmlOutputStreamC {
public:
    // Writes to fp, which stays open after the writer is destroyed.
    explicit XmlStdioOutputStreamC(FILE* fp);
    // Opens path with fopen(path, mode), close-on-exec, and closes it on
    // destruction; a failed open leaves error set to LastStdioError().
    XmlStdioOutputStreamC(const char* path, const char* mode);
    // finish(), then fclose when the stream is this writer's own.
    ~XmlStdioOutputStreamC() override;
    XmlStdioOutputStreamC(const XmlStdioOutputStreamC&) = delete;
    XmlStdioOutputStreamC& operator=(const XmlStdioOutputStreamC&) = delete;

    // One fwrite of the UTF-8 bytes; a short write is LastStdioError(), or
    // 0xE0000005 (EIO) when errno tells nothing.
    ErrorT writeString(StringC s) override;
    // The same for n bytes, without a string.
    ErrorT writeBytes(const char* bytes, size_t n) override;

    // 0xE0000000 | (errno & 0xFFFF), or 0 when errno is 0.
    ErrorT LastStdioError();

    // out as a writer of this very class, whose element and attribute slots
    // are XmlOutputStreamC's own, so that its byte forms write the same;
    // null for any other writer (a derived one may override them).
    static XmlOutputStreamC* Plain(XmlOutputStreamI* out);

    FILE* fp;
    BooleanT close_file;
};
