// Descriptors of the streams that connect the agent to its children.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/file/StreamTypes.h"

// Closes fd when it is valid and sets it to -1; 0 when there was none,
// else the result of FileStreamC::CloseNativeDesc.
ErrorT CloseOwnedDesc(NativeFileDescT& fd);

// A pipe whose two ends are close-on-exec and numbered 3 or above, so that
// neither can be mistaken for a standard stream of a child when the
// process started with descriptor 0, 1 or 2 closed. 0, or -1 with errno
// set and nothing left open.
int OpenPipeAboveStdIO(int fds[2]);
