#include "Packaging/pkglib/PkgErrors.h"

#include "common/error/api/Error.h"

namespace {

const MessageT c_messages[] = {
    {c_errPkgQueryFailed,
     MESSAGE_RECORD("e", "Error in package query command '%1$S' with exit code %2$d")},
    {c_errPkgQueryOutput, MESSAGE_RECORD("e", "Error in package query output for '%1$S'")},
    {c_errPkgPathPattern,
     MESSAGE_RECORD("e", "The package path '%1$S' does not fit the standard pattern")},
    {c_errPkgNoList, MESSAGE_RECORD("e", "A package list count not be found")},
    {c_errPkgOutputLimit,
     MESSAGE_RECORD("e", "The output of the package query command '%1$S' exceeds %2$llu bytes")},
    {c_errPkgQueryNotStarted,
     MESSAGE_RECORD("e", "The package query command '%1$S' could not be started: %2$s")},
    {c_errPkgDbAdd, MESSAGE_RECORD("e", "Failed to add an entry to the package database.")},
    {c_errPkgDbListType,
     MESSAGE_RECORD("e", "Failed to list packages of type %1$S for database %2$S")},
    {c_errPkgDbCreate, MESSAGE_RECORD("e", "Failed to create the package database %1$S")},
    {c_errPkgDbOperation,
     MESSAGE_RECORD("e", "Failed to perform an operation on the package database %1$S")},
    {c_errPkgDbOpen, MESSAGE_RECORD("e", "Failed to open the package database %1$S")},
    {c_errPkgDbBusy, MESSAGE_RECORD("e", "The package database %1$S is already being populated")},
    {c_errPkgDbRename, MESSAGE_RECORD("e", "Failed to rename package database to %1$S")},
    {c_errPkgDbLockRefused,
     MESSAGE_RECORD("e", "The package database is built only under a lock file of the running user "
                         "with one name: file '%1$S' %2$S")},
    {c_errPkgDbLockWait,
     MESSAGE_RECORD("e", "The package database lock '%1$S' was still held by another process after "
                         "%2$d seconds")},
    {c_msgPkgDbLeftover, MESSAGE_RECORD("i", "Removed '%1$s', left behind by a run that was killed")},
    {c_msgPkgComparing, MESSAGE_RECORD("e", "Comparing version %1$S to %2$S of %3$S package %4$S.")},
    {c_msgPkgSame, MESSAGE_RECORD("e", "  Versions are the SAME.")},
    {c_msgPkgOlder, MESSAGE_RECORD("e", "  Version %1$S is OLDER than %2$S.")},
    {c_msgPkgNewer, MESSAGE_RECORD("e", "  Version %1$S is NEWER than %2$S.")},
    {c_msgPkgVerifyFailed, MESSAGE_RECORD("e", "  Package verify failed.  Package needs repair.")},
    {c_msgPkgNotInstalled, MESSAGE_RECORD("e", "Version %1$S of %2$S package %3$S is not installed.")},
    {c_msgPkgQueryError, MESSAGE_RECORD("e", "Error querying version %1$S of %2$S package %3$S.")},
};

}  // namespace

const MessageTableC c_pkgMessages(c_messages);

ErrorT PkgError(uint32_t code, const ArgListC& args) {
    const char* record = c_pkgMessages.Record(code);
    if (record == nullptr) {
        return code;
    }
    return Error(code, record, args);
}

ErrorT PkgError(uint32_t code) { return PkgError(code, ArgListC()); }
