// The package cache's message codes (set 0x075) with their default records,
// and the two ways the cache tells of a failure: reported to the user
// through an inform interaction, or only logged.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

class StringC;

class ArgListC;
class ngi_InformInteractionI;
class osd_DocumentFactoryI;

constexpr ErrorT c_msgPkgDirMissing = 0xE0750001;
constexpr ErrorT c_msgNoWritePermission = 0xE0750002;
constexpr ErrorT c_msgNoAppName = 0xE0750003;
constexpr ErrorT c_msgMapWriteFailed = 0xE0750004;
constexpr ErrorT c_msgCacheDirFailed = 0xE0750005;
constexpr ErrorT c_msgLockDenied = 0xE0750006;
constexpr ErrorT c_msgRenameFailed = 0xE0750007;
constexpr ErrorT c_msgCopyFailed = 0xE0750008;
constexpr ErrorT c_msgCacheCorrupted = 0xE075000B;
constexpr ErrorT c_msgConverting = 0xE075000C;
constexpr ErrorT c_msgNoPackageToRemove = 0xE075000E;
constexpr ErrorT c_msgNoPackageToFinalize = 0xE075000F;
constexpr ErrorT c_msgCannotOpenCatalog = 0xE07500C8;
constexpr ErrorT c_msgDescriptionUnread = 0xE07500C9;
constexpr ErrorT c_msgDescriptionFaulty = 0xE07500CA;

// The document's answer to a broken invariant; it has no text.
constexpr ErrorT c_errLodBadChild = 0xE075000D;

// The default records of the codes above, in the order of their codes.
extern const MessageTableC c_lodMessages;

// Records the message of code in the calling thread's error buffer and
// hands the buffer's last entry to the user through inform (not when it is
// null).
void lod_Report(ngi_InformInteractionI* inform, ErrorT code, const ArgListC& args);
// Logs the message of code at level 'G', sub-level 0 with the text
// arguments its record reads; nothing is recorded in the error buffer.
void lod_Log(ErrorT code, const StringC* arg1 = nullptr, const StringC* arg2 = nullptr);
// The same with a record of the caller's own (a code of set 0).
void lod_LogRecord(ErrorT code, const char* record, const StringC* arg1,
                   const StringC* arg2 = nullptr);
// Logs the message of code with a detail (a system code, a parse position)
// in parentheses after its text; arg1 is the text argument its record reads
// (null for a record that reads none).
void lod_LogDetail(ErrorT code, const StringC* arg1, const std::string& detail);
// The record lod_LogDetail logs: the record of code and the detail's
// reference, the argument after arg1 ("%2$s", or "%1$s" without arg1).
std::string lod_DetailRecord(ErrorT code, bool withArg1);

// Logs a package description the reader refused (read false) or read over
// the parser's complaints, with its path and the parser's words; nothing for
// a description read cleanly.
void lod_LogDescription(const char* path, const osd_DocumentFactoryI* reader, bool read);
