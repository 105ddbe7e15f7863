// Result codes of the file library (set 0x0CB) and the recording of failed
// system calls.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"
#include "common/string/api/StringC.h"

constexpr ErrorT c_errStreamLength = 0xE0CB0005;  // "Cannot obtain length of stream"
constexpr ErrorT c_errStreamNoRead = 0xE0CB0006;
constexpr ErrorT c_errStreamNoSeek = 0xE0CB0007;
constexpr ErrorT c_errStreamNoWrite = 0xE0CB0008;
constexpr ErrorT c_errAppendNoWrite = 0xE0CB0009;  // %1$S: the file name
constexpr ErrorT c_errStreamNoResize = 0xE0CB000B;
constexpr ErrorT c_errOpenFile = 0xE0CB0010;  // %1$S: the file name
constexpr ErrorT c_errStreamWrite = 0xE0CB0015;

// The default records of the codes above.
extern const MessageTableC c_fileMessages;

// Records code with its text and returns it.
ErrorT FileError(ErrorT code);
// Records code with its text formatted with the name and returns it.
ErrorT FileError(ErrorT code, const StringC& name);

// Records the failed system call's errno (0xE0000000 | (err & 0xFFFF)) with
// the system's text and returns the code. A call that failed without
// setting errno gives 0x80000001, so that a failure never reads as success.
ErrorT FileSysError(int err);
