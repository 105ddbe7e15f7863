// The transfer facade's result codes (message set 0x069) and recording them
// with their texts in the calling thread's error buffer.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

constexpr ErrorT c_errSxkUnsupported = 0xE0690028;    // lister operation not offered
constexpr ErrorT c_errSxkProtocol = 0xE0690096;       // network protocol not supported
constexpr ErrorT c_errSxkConnect = 0xE0690098;        // not connected / connection failed
constexpr ErrorT c_errSxkRemoteDir = 0xE0690099;      // remote folder invalid or not made
constexpr ErrorT c_errSxkTransfer = 0xE069009A;       // data transfer failed
constexpr ErrorT c_errSxkOptionValue = 0xE069009B;    // option value missing
constexpr ErrorT c_errSxkUnknownOption = 0xE069009C;  // option number unknown
constexpr ErrorT c_errSxkCancelled = 0xE069009D;      // the status callback said stop
constexpr ErrorT c_errSxkRemove = 0xE069009E;         // remote removal failed
constexpr ErrorT c_errSxkRename = 0xE069009F;         // rename failed (no message text)
constexpr ErrorT c_errSxkDiskSpace = 0xE06900A2;      // not enough space

// The default records of the codes above that have a message.
extern const MessageTableC c_sxkNetMessages;
// The record of a code of a directory of its own (sxk_NetUnknownError).
extern const char c_sxkNetUnknownRecord[];

// Records code (one of the above) with its text, severity e; returns code.
ErrorT sxk_NetError(ErrorT code);
// Records a directory's own code with "Unknown network error 0x%08lx".
ErrorT sxk_NetUnknownError(ErrorT code);
