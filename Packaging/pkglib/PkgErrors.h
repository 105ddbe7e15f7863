// Result codes of the package library and the one way they are recorded.
#pragma once

#include <cstdint>

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"
#include "common/string/api/ArgListC.h"

// The package is not known to its database; nothing is recorded.
constexpr uint32_t c_errPkgNotInstalled = 0xE1AA0064u;
// A query command ended with a non-zero exit code for another reason.
constexpr uint32_t c_errPkgQueryFailed = 0xE1AA0065u;
// A version query printed no version.
constexpr uint32_t c_errPkgQueryOutput = 0xE1AA0066u;
// A package file name does not have the form of its database.
constexpr uint32_t c_errPkgPathPattern = 0xE1AA0067u;
// No further package in the listing; nothing is recorded.
constexpr uint32_t c_errPkgListEnd = 0xE1AA0068u;
// getNext before any startEnum.
constexpr uint32_t c_errPkgNoList = 0xE1AA0069u;
// A query command printed more than the captured output may hold.
constexpr uint32_t c_errPkgOutputLimit = 0xE1AA006Au;
// A query command could not be started: %1$S the command, %2$s the
// system's reason. Recorded only: the command's own result is returned.
constexpr uint32_t c_errPkgQueryNotStarted = 0xE1AA006Bu;

// The package database file.
constexpr uint32_t c_errPkgDbAdd = 0xE1AA012Cu;
constexpr uint32_t c_errPkgDbListType = 0xE1AA012Du;
constexpr uint32_t c_errPkgDbCreate = 0xE1AA012Eu;
constexpr uint32_t c_errPkgDbOperation = 0xE1AA012Fu;
constexpr uint32_t c_errPkgDbOpen = 0xE1AA0130u;
// The path is not in the database; nothing is recorded.
constexpr uint32_t c_errPkgDbNotFound = 0xE1AA0131u;
constexpr uint32_t c_errPkgDbBusy = 0xE1AA0132u;
constexpr uint32_t c_errPkgDbRename = 0xE1AA0133u;
// The file at the lock's name is not the running user's own: %1$S the lock
// file, %2$S what is wrong with it.
constexpr uint32_t c_errPkgDbLockRefused = 0xE1AA0134u;
// Another process still held the lock when the wait ended: %1$S the lock
// file, %2$d the seconds waited.
constexpr uint32_t c_errPkgDbLockWait = 0xE1AA0135u;
// A build's temporary that a killed build left, removed (logged, not
// recorded): %1$s its path.
constexpr uint32_t c_msgPkgDbLeftover = 0xE1AA0136u;

// Messages of the install-operation decision (logged, not recorded).
constexpr uint32_t c_msgPkgComparing = 0xE1AA00C8u;
constexpr uint32_t c_msgPkgSame = 0xE1AA00C9u;
constexpr uint32_t c_msgPkgOlder = 0xE1AA00CAu;
constexpr uint32_t c_msgPkgNewer = 0xE1AA00CBu;
constexpr uint32_t c_msgPkgVerifyFailed = 0xE1AA00CCu;
constexpr uint32_t c_msgPkgNotInstalled = 0xE1AA00CDu;
constexpr uint32_t c_msgPkgQueryError = 0xE1AA00CEu;

// The default records of the codes above that have a message.
extern const MessageTableC c_pkgMessages;

// Records code with its default text and arguments in the calling thread's
// error buffer (codes without a recorded message are only returned).
ErrorT PkgError(uint32_t code, const ArgListC& args);
ErrorT PkgError(uint32_t code);
