#include "common/xmlbind/XmlStdioOutputStreamC.h"

#include <stdio_ext.h>

#include <cerrno>

#include "common/string/api/UTF8C.h"

XmlStdioOutputStreamC::XmlStdioOutputStreamC(FILE* stream) : fp(stream), close_file(false) {}

XmlStdioOutputStreamC::XmlStdioOutputStreamC(const char* path, const char* mode)
    : fp(nullptr), close_file(false) {
    errno = 0;
    fp = fopen(path, mode);
    if (fp == nullptr) {
        error = LastStdioError();
        if (error == 0) {
            error = errnoResult(EIO);
        }
    } else {
        close_file = true;
        // The stream is this writer's alone: stdio need not lock it.
        __fsetlocking(fp, FSETLOCKING_BYCALLER);
    }
}

XmlStdioOutputStreamC::~XmlStdioOutputStreamC() {
    finish();
    if (close_file && fp != nullptr) {
        fclose(fp);
    }
}

ErrorT XmlStdioOutputStreamC::writeString(StringC s) {
    const UTF8C u(s);
    errno = 0;
    size_t written = 0;
    if (fp != nullptr) {
        written = fwrite(u.value(), 1, u.bytes(), fp);
    }
    if (written < u.bytes()) {
        const ErrorT err = LastStdioError();
        return err != 0 ? err : errnoResult(EIO);
    }
    return 0;
}

ErrorT XmlStdioOutputStreamC::LastStdioError() { return errnoResult(errno); }
