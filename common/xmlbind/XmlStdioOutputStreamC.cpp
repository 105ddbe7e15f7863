#include "common/xmlbind/XmlStdioOutputStreamC.h"

#include <stdio_ext.h>

#include <cerrno>
#include <string>
#include <typeinfo>

XmlStdioOutputStreamC::XmlStdioOutputStreamC(FILE* stream) : fp(stream), close_file(false) {}

XmlStdioOutputStreamC::XmlStdioOutputStreamC(const char* path, const char* mode)
    : fp(nullptr), close_file(false) {
    // Close-on-exec, whatever the caller's mode says.
    std::string modeE = mode != nullptr ? mode : "w";
    if (modeE.find('e') == std::string::npos) {
        modeE += 'e';
    }
    errno = 0;
    fp = fopen(path, modeE.c_str());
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
    const UTF8T* bytes = s.utf8();
    const ErrorT err = writeBytes(reinterpret_cast<const char*>(bytes), s.utf8Bytes());
    s.utf8Release(bytes);
    return err;
}

ErrorT XmlStdioOutputStreamC::writeBytes(const char* bytes, size_t n) {
    errno = 0;
    const size_t written = fp != nullptr ? fwrite(bytes, 1, n, fp) : 0;
    if (written < n) {
        const ErrorT err = LastStdioError();
        return err != 0 ? err : errnoResult(EIO);
    }
    return 0;
}

ErrorT XmlStdioOutputStreamC::LastStdioError() { return errnoResult(errno); }

XmlOutputStreamC* XmlStdioOutputStreamC::Plain(XmlOutputStreamI* out) {
    if (out == nullptr || typeid(*out) != typeid(XmlStdioOutputStreamC)) return nullptr;
    return static_cast<XmlStdioOutputStreamC*>(out);
}
