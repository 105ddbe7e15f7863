// Result codes of the file service, the listers and the text readers
// (set 0x0CB), and the recording of the service's catalogued messages.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"
#include "common/string/api/StringC.h"

class FileNameC;

constexpr ErrorT c_errCreateDir = 0xE0CB0002;       // %1$S: the directory
constexpr ErrorT c_errSetTimeArgs = 0xE0CB000C;     // returned only: bad arguments
constexpr ErrorT c_errNoCreatedTime = 0xE0CB000D;   // returned only
constexpr ErrorT c_errChangeDir = 0xE0CB0011;       // %1$S: the directory
constexpr ErrorT c_errGetHidden = 0xE0CB0012;       // %1$S: the file
constexpr ErrorT c_errSetHidden = 0xE0CB0013;       // %1$S: the file
constexpr ErrorT c_errGetSystem = 0xE0CB0014;       // %1$S: the file
constexpr ErrorT c_errCopyOpenSource = 0xE0CB0016;  // %1$S from, %2$S to
constexpr ErrorT c_errCopyOpenDest = 0xE0CB0017;    // %1$S from, %2$S to
constexpr ErrorT c_errCopyRead = 0xE0CB0018;        // %1$S from, %2$S to
constexpr ErrorT c_errCopyWrite = 0xE0CB0019;       // %1$S from, %2$S to
constexpr ErrorT c_errTextEnd = 0xE0CB001A;         // returned only: no more text
constexpr ErrorT c_errCopyCancelled = 0xE0CB001B;   // %1$S from, %2$S to
constexpr ErrorT c_errTextRead = 0xE0CB001C;        // the source of a text reader failed

// The default records of the codes above that have a message.
extern const MessageTableC c_fileServiceMessages;

// Records code with its text, formatted with the full texts of the names
// given, and returns it.
ErrorT FileServiceError(ErrorT code);
ErrorT FileServiceError(ErrorT code, const FileNameC& name);
ErrorT FileServiceError(ErrorT code, const FileNameC& from, const FileNameC& to);
