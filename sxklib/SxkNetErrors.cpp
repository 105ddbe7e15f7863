#include "sxklib/SxkNetErrors.h"

#include "common/error/api/Error.h"
#include "common/string/api/ArgListC.h"

#define SXK_NET_TEXT(text) \
    "\x01\x01"             \
    "e\x01" text

namespace {

struct NetMessageT {
    ErrorT m_code;
    const char* m_text;
};

const NetMessageT c_messages[] = {
    {c_errSxkProtocol, SXK_NET_TEXT("Network protocol not supported")},
    {c_errSxkConnect, SXK_NET_TEXT("Error while attempting to connect to remote host")},
    {c_errSxkRemoteDir,
     SXK_NET_TEXT("Specified remote directory is invalid, or could not be created")},
    {c_errSxkTransfer, SXK_NET_TEXT("Error transferring data (Network error?)")},
    {c_errSxkOptionValue, SXK_NET_TEXT("Failed to set option value")},
    {c_errSxkUnknownOption, SXK_NET_TEXT("Attempted to set unknown option")},
    {c_errSxkCancelled, SXK_NET_TEXT("Data transfer terminated (User cancelled)")},
    {c_errSxkRemove, SXK_NET_TEXT("Error removing remote file")},
    {c_errSxkDiskSpace, SXK_NET_TEXT("Insufficient disk space")},
};

const char c_textUnknown[] = SXK_NET_TEXT("Unknown network error 0x%08lx");

}  // namespace

ErrorT sxk_NetError(ErrorT code) {
    for (const NetMessageT& m : c_messages) {
        if (m.m_code == code) return Error(code, m.m_text);
    }
    return Error(code, nullptr);
}

ErrorT sxk_NetUnknownError(ErrorT code) {
    return Error(code, c_textUnknown, ArgListC() << static_cast<unsigned long>(code));
}
