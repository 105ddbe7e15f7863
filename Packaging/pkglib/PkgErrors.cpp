#include "Packaging/pkglib/PkgErrors.h"

#include "common/error/api/Error.h"

namespace {

struct PkgMessageT {
    uint32_t m_code;
    const char* m_record;  // leading 0x01, style, severity, problem text
};

const PkgMessageT c_messages[] = {
    {c_errPkgQueryFailed,
     "\x01\x01" "e\x01" "Error in package query command '%1$S' with exit code %2$d"},
    {c_errPkgQueryOutput, "\x01\x01" "e\x01" "Error in package query output for '%1$S'"},
    {c_errPkgPathPattern,
     "\x01\x01" "e\x01" "The package path '%1$S' does not fit the standard pattern"},
    {c_errPkgNoList, "\x01\x01" "e\x01" "A package list count not be found"},
    {c_errPkgOutputLimit,
     "\x01\x01" "e\x01" "The output of the package query command '%1$S' exceeds %2$llu bytes"},
    {c_errPkgDbAdd, "\x01\x01" "e\x01" "Failed to add an entry to the package database."},
    {c_errPkgDbListType,
     "\x01\x01" "e\x01" "Failed to list packages of type %1$S for database %2$S"},
    {c_errPkgDbCreate, "\x01\x01" "e\x01" "Failed to create the package database %1$S"},
    {c_errPkgDbOperation,
     "\x01\x01" "e\x01" "Failed to perform an operation on the package database %1$S"},
    {c_errPkgDbOpen, "\x01\x01" "e\x01" "Failed to open the package database %1$S"},
    {c_errPkgDbBusy, "\x01\x01" "e\x01" "The package database %1$S is already being populated"},
    {c_errPkgDbRename, "\x01\x01" "e\x01" "Failed to rename package database to %1$S"},
    {c_msgPkgComparing, "\x01\x01" "e\x01" "Comparing version %1$S to %2$S of %3$S package %4$S."},
    {c_msgPkgSame, "\x01\x01" "e\x01" "  Versions are the SAME."},
    {c_msgPkgOlder, "\x01\x01" "e\x01" "  Version %1$S is OLDER than %2$S."},
    {c_msgPkgNewer, "\x01\x01" "e\x01" "  Version %1$S is NEWER than %2$S."},
    {c_msgPkgVerifyFailed, "\x01\x01" "e\x01" "  Package verify failed.  Package needs repair."},
    {c_msgPkgNotInstalled, "\x01\x01" "e\x01" "Version %1$S of %2$S package %3$S is not installed."},
    {c_msgPkgQueryError, "\x01\x01" "e\x01" "Error querying version %1$S of %2$S package %3$S."},
};

}  // namespace

const char* PkgMessage(uint32_t code) {
    for (const PkgMessageT& m : c_messages) {
        if (m.m_code == code) {
            return m.m_record;
        }
    }
    return nullptr;
}

ErrorT PkgError(uint32_t code, const ArgListC& args) {
    const char* record = PkgMessage(code);
    if (record == nullptr) {
        return code;
    }
    return Error(code, record, args);
}

ErrorT PkgError(uint32_t code) { return PkgError(code, ArgListC()); }
