#include "common/file/FileErrors.h"

#include "common/error/api/Error.h"

namespace {

struct FileMessageT {
    ErrorT m_code;
    const char* m_text;  // 0x01, style, 0x01, severity, 0x01, problem
};

const FileMessageT c_messages[] = {
    {c_errStreamLength, "\001\001e\001Cannot obtain length of stream"},
    {c_errStreamNoRead,
     "\001\001e\001Attempted to read from a stream that does not support reading"},
    {c_errStreamNoSeek,
     "\001\001e\001Attempted to set current position in a stream that does not support seeking"},
    {c_errStreamNoWrite,
     "\001\001e\001Attempted to write to a stream that does not support writing"},
    {c_errAppendNoWrite,
     "\001\001e\001Attempted to open '%1$S' for appending without write access"},
    {c_errStreamNoResize, "\001\001e\001Attempted to set length on non-resizable stream"},
    {c_errOpenFile, "\001\001e\001Failed to open file '%1$S'"},
    {c_errStreamWrite, "\001\001e\001Failed to write to a stream"},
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

ErrorT FileSysError(int err) { return Error(err == 0 ? c_errFailure : errnoResult(err), nullptr); }
