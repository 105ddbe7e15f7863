#include "sxklib/SxkNetErrors.h"

#include "common/error/api/Error.h"
#include "common/netlib/NetMessages.h"
#include "common/string/api/ArgListC.h"

namespace {

const MessageT c_messages[] = {
    {c_errSxkProtocol, MESSAGE_RECORD("e", "Network protocol not supported")},
    {c_errSxkConnect, MESSAGE_RECORD("e", "Error while attempting to connect to remote host")},
    {c_errSxkRemoteDir,
     MESSAGE_RECORD("e", "Specified remote directory is invalid, or could not be created")},
    {c_errSxkTransfer, MESSAGE_RECORD("e", "Error transferring data (Network error?)")},
    {c_errSxkOptionValue, MESSAGE_RECORD("e", "Failed to set option value")},
    {c_errSxkUnknownOption, MESSAGE_RECORD("e", "Attempted to set unknown option")},
    {c_errSxkCancelled, MESSAGE_RECORD("e", "Data transfer terminated (User cancelled)")},
    {c_errSxkRemove, MESSAGE_RECORD("e", "Error removing remote file")},
    {c_errSxkDiskSpace, MESSAGE_RECORD("e", "Insufficient disk space")},
};

}  // namespace

const char c_sxkNetUnknownRecord[] = MESSAGE_RECORD("e", "Unknown network error 0x%08lx");

const MessageTableC c_sxkNetMessages(c_messages);

ErrorT sxk_NetError(ErrorT code) { return Error(code, c_sxkNetMessages.Record(code)); }

ErrorT sxk_NetUnknownError(ErrorT code) {
    if (const char* record = NetRecord(code)) return Error(code, record);
    return Error(code, c_sxkNetUnknownRecord, ArgListC() << static_cast<unsigned long>(code));
}
