#include "common/file/FileErrors.h"

#include "common/error/api/Error.h"

namespace {

const MessageT c_messages[] = {
    {c_errStreamLength, MESSAGE_RECORD("e", "Cannot obtain length of stream")},
    {c_errStreamNoRead,
     MESSAGE_RECORD("e", "Attempted to read from a stream that does not support reading")},
    {c_errStreamNoSeek,
     MESSAGE_RECORD("e", "Attempted to set current position in a stream that does not support seeking")},
    {c_errStreamNoWrite,
     MESSAGE_RECORD("e", "Attempted to write to a stream that does not support writing")},
    {c_errAppendNoWrite,
     MESSAGE_RECORD("e", "Attempted to open '%1$S' for appending without write access")},
    {c_errStreamNoResize, MESSAGE_RECORD("e", "Attempted to set length on non-resizable stream")},
    {c_errOpenFile, MESSAGE_RECORD("e", "Failed to open file '%1$S'")},
    {c_errStreamWrite, MESSAGE_RECORD("e", "Failed to write to a stream")},
};

}  // namespace

const MessageTableC c_fileMessages(c_messages);

ErrorT FileError(ErrorT code) { return Error(code, c_fileMessages.Record(code)); }

ErrorT FileError(ErrorT code, const StringC& name) {
    return Error(code, c_fileMessages.Record(code), ArgListC(name));
}

ErrorT FileSysError(int err) { return Error(err == 0 ? c_errFailure : errnoResult(err), nullptr); }
