#include "common/file/FileErrors.h"

#include "common/error/api/Error.h"

namespace {

struct FileMessageT {
    ErrorT m_code;
    const char* m_text;  // style, severity and problem separated by 0x01
};

const FileMessageT c_messages[] = {
    {c_errStreamLength, "\x01\x01" "e\x01" "Cannot obtain length of stream"},
    {c_errStreamNoRead, "\x01\x01" "e\x01" "Attempted to read from a stream that does not support reading"},
    {c_errStreamNoSeek,
     "\x01\x01" "e\x01" "Attempted to set current position in a stream that does not support seeking"},
    {c_errStreamNoWrite, "\x01\x01" "e\x01" "Attempted to write to a stream that does not support writing"},
    {c_errAppendNoWrite, "\x01\x01" "e\x01" "Attempted to open '%1$S' for appending without write access"},
    {c_errStreamNoResize, "\x01\x01" "e\x01" "Attempted to set length on non-resizable stream"},
    {c_errOpenFile, "\x01\x01" "e\x01" "Failed to open file '%1$S'"},
    {c_errStreamWrite, "\x01\x01" "e\x01" "Failed to write to a stream"},
};

}  // namespace

const char* FileErrorText(ErrorT code) {
    for (const FileMessageT& m : c_messages) {
        if (m.m_code == code) {
            return m.m_text;
        }
    }
    return nullptr;
}

ErrorT FileError(ErrorT code) { return Error(code, FileErrorText(code)); }

ErrorT FileError(ErrorT code, const StringC& name) {
    return Error(code, FileErrorText(code), ArgListC(name));
}

ErrorT FileSysError(int err) {
    return Error(err == 0 ? c_errFailure : errnoResult(err), nullptr);
}
