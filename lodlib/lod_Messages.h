// The package cache's message codes (set 0x075) with their default records
// (style, severity letter and text separated by the byte 0x01), and the two
// ways the cache tells of a failure: reported to the user through an inform
// interaction, or only logged.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"

class StringC;

class ArgListC;
class ngi_InformInteractionI;

#define LOD_MSG(name, code, sev, text)    \
    constexpr ErrorT c_msg##name = code; \
    constexpr const char c_txt##name[] = "\001\001" sev "\001" text;

LOD_MSG(PkgDirMissing, 0xE0750001, "e", "Cannot create the software package cache directory \"%1$S\"")
LOD_MSG(NoWritePermission, 0xE0750002, "e", "No permission to write \"%1$S\"")
LOD_MSG(NoAppName, 0xE0750003, "e",
        "The application does not have a name. Possibly the catalog is corrupted")
LOD_MSG(MapWriteFailed, 0xE0750004, "e", "Cannot update the map file for the software package cache")
LOD_MSG(CacheDirFailed, 0xE0750005, "e",
        "The software package cache directory \"%1$S\" cannot be created")
LOD_MSG(LockDenied, 0xE0750006, "e", "Access denied locking the map file for the software package cache")
LOD_MSG(RenameFailed, 0xE0750007, "e", "Cannot rename \"%1$S\" to \"%2$S\"")
LOD_MSG(CopyFailed, 0xE0750008, "e", "Cannot copy \"%1$S\" to \"%2$S\"")
LOD_MSG(CacheCorrupted, 0xE075000B, "i", "Software package cache '%1$S' is corrupted. Begin self-healing.")
LOD_MSG(Converting, 0xE075000C, "i", "Converting '%1$S' to '%2$S'.")
LOD_MSG(NoPackageToRemove, 0xE075000E, "e", "Cannot find package '%1$S' when removing package")
LOD_MSG(NoPackageToFinalize, 0xE075000F, "e",
        "Cannot find package '%1$S' when finalizing package installation")
LOD_MSG(CannotOpenCatalog, 0xE07500C8, "e", "Cannot open the catalog\n\"%1$s\"")

// The document's answer to a broken invariant; it has no text.
constexpr ErrorT c_errLodBadChild = 0xE075000D;

// Records the message in the calling thread's error buffer and hands the
// buffer's last entry to the user through inform (not when it is null).
void lod_Report(ngi_InformInteractionI* inform, ErrorT code, const char* text, const ArgListC& args);
// Logs the message at level 'G', sub-level 0 with up to two text
// arguments; nothing is recorded in the error buffer.
void lod_Log(ErrorT code, const char* text, const StringC* arg1 = nullptr,
             const StringC* arg2 = nullptr);
// The same with a detail (a system code, a parse position) after the text.
void lod_LogDetail(ErrorT code, const char* text, const StringC* arg1, const std::string& detail);
