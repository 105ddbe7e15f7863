#include "common/file/FileServiceErrors.h"

#include "common/error/api/Error.h"
#include "common/file/FileNameC.h"

namespace {

struct MessageT {
    ErrorT m_code;
    const char* m_text;  // style, severity and problem separated by 0x01
};

#define FSV_ERROR_TEXT(text) \
    "\x01\x01"               \
    "e\x01" text

const MessageT c_messages[] = {
    {c_errCreateDir, FSV_ERROR_TEXT("Cannot create directory '%1$S'")},
    {c_errChangeDir, FSV_ERROR_TEXT("Cannot change to directory '%1$S'")},
    {c_errGetHidden, FSV_ERROR_TEXT("Cannot get hidden state of file '%1$S'")},
    {c_errSetHidden, FSV_ERROR_TEXT("Cannot set hidden state of file '%1$S'")},
    {c_errGetSystem, FSV_ERROR_TEXT("Cannot get system state of file '%1$S'")},
    {c_errCopyOpenSource,
     FSV_ERROR_TEXT("Failed to open the source file when copying file '%1$S' to '%2$S'")},
    {c_errCopyOpenDest,
     FSV_ERROR_TEXT("Failed to open the destination file when copying file '%1$S' to '%2$S'")},
    {c_errCopyRead,
     FSV_ERROR_TEXT("Failed to read the source file when copying file '%1$S' to '%2$S'")},
    {c_errCopyWrite,
     FSV_ERROR_TEXT("Failed to write to the destination file when copying file '%1$S' to '%2$S'")},
    {c_errCopyCancelled, FSV_ERROR_TEXT("Copying file '%1$S' to '%2$S' was cancelled")},
    {c_errTextRead, FSV_ERROR_TEXT("Failed to read text from a stream")},
};

#undef FSV_ERROR_TEXT

const char* textOf(ErrorT code) {
    for (const MessageT& m : c_messages) {
        if (m.m_code == code) {
            return m.m_text;
        }
    }
    return nullptr;
}

}  // namespace

ErrorT FileServiceError(ErrorT code) { return Error(code, textOf(code)); }

ErrorT FileServiceError(ErrorT code, const FileNameC& name) {
    return Error(code, textOf(code), ArgListC(name.getPath()));
}

ErrorT FileServiceError(ErrorT code, const FileNameC& from, const FileNameC& to) {
    return Error(code, textOf(code), ArgListC(from.getPath()) << to.getPath());
}
