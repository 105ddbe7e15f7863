#include "common/file/FileServiceErrors.h"

#include "common/error/api/Error.h"
#include "common/file/FileNameC.h"

namespace {

const MessageT c_messages[] = {
    {c_errCreateDir, MESSAGE_RECORD("e", "Cannot create directory '%1$S'")},
    {c_errChangeDir, MESSAGE_RECORD("e", "Cannot change to directory '%1$S'")},
    {c_errGetHidden, MESSAGE_RECORD("e", "Cannot get hidden state of file '%1$S'")},
    {c_errSetHidden, MESSAGE_RECORD("e", "Cannot set hidden state of file '%1$S'")},
    {c_errGetSystem, MESSAGE_RECORD("e", "Cannot get system state of file '%1$S'")},
    {c_errCopyOpenSource,
     MESSAGE_RECORD("e", "Failed to open the source file when copying file '%1$S' to '%2$S'")},
    {c_errCopyOpenDest,
     MESSAGE_RECORD("e", "Failed to open the destination file when copying file '%1$S' to '%2$S'")},
    {c_errCopyRead,
     MESSAGE_RECORD("e", "Failed to read the source file when copying file '%1$S' to '%2$S'")},
    {c_errCopyWrite,
     MESSAGE_RECORD("e", "Failed to write to the destination file when copying file '%1$S' to '%2$S'")},
    {c_errCopyCancelled, MESSAGE_RECORD("e", "Copying file '%1$S' to '%2$S' was cancelled")},
    {c_errTextRead, MESSAGE_RECORD("e", "Failed to read text from a stream")},
};

}  // namespace

const MessageTableC c_fileServiceMessages(c_messages);

ErrorT FileServiceError(ErrorT code) { return Error(code, c_fileServiceMessages.Record(code)); }

ErrorT FileServiceError(ErrorT code, const FileNameC& name) {
    return Error(code, c_fileServiceMessages.Record(code), ArgListC(name.getPath()));
}

ErrorT FileServiceError(ErrorT code, const FileNameC& from, const FileNameC& to) {
    return Error(code, c_fileServiceMessages.Record(code), ArgListC(from.getPath()) << to.getPath());
}
