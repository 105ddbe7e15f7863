// The messages of the file scan (set 0x0BD) with their default texts, in
// the record form of TrkTrackerMessages.h.
#pragma once

#include "common/error/api/ErrorTypes.h"

#define TRK_SW_MSG(name, code, sev, text) \
    constexpr ErrorT c_msg##name = code; \
    constexpr const char c_txt##name[] = "\001\001" sev "\001" text;

// The driver.
TRK_SW_MSG(SoftwareStarted, 0xE0BD005C, "i", "Started tracking software")
TRK_SW_MSG(SoftwareFinished, 0xE0BD005D, "i", "Finished tracking software")
TRK_SW_MSG(PkgDbStarted, 0xE0BD004B, "i",
           "Started package database update for package types '%1$s' into '%2$s'")
TRK_SW_MSG(PkgDbFinished, 0xE0BD004C, "i", "Finished updating package database")
TRK_SW_MSG(PkgDbFailed, 0xE0BD004D, "i", "Package database update failed.  Return code %1$d")
TRK_SW_MSG(PkgDbError, 0xE0BD004E, "i", "Error: %1$s")
TRK_SW_MSG(MountPoint, 0xE0BD004F, "i",
           "File tracking of files on mount point '%1$S' of type '%2$S' will be %3$S")
TRK_SW_MSG(GeneratingPkgDb, 0xE0BD00FF, "i", "Generating package database cache")

// The walk.
TRK_SW_MSG(FilesStarted, 0xE0BD0091, "i", "Started tracking files")
TRK_SW_MSG(FilesFinished, 0xE0BD0092, "i", "Finished tracking files")
TRK_SW_MSG(ScanningDirectory, 0xE0BD0093, "i", "Scanning directory '%S' for files")
TRK_SW_MSG(PossibleRegistry, 0xE0BD00AE, "i",
           "The file '%S' has been detected as a possible package registry")
TRK_SW_MSG(InvalidSwidTag, 0xE0BD00AD, "i", "Ignoring '%S' as it is an invalid swidtag file")
TRK_SW_MSG(EmbedFailed, 0xE0BD00AB, "i", "Failed to include file content for '%S'")
TRK_SW_MSG(EmbedTooLarge, 0xE0BD00AA, "i",
           "Ignoring file content '%S' ('%S') bytes which is larger than the limit of '%S' bytes")
TRK_SW_MSG(Searching, 0xE0BD00F6, "i", "Searching %1$s")

// The rules in force, logged at the start.
TRK_SW_MSG(RuleIncludeDirectory, 0xE0BD0099, "i", "File tracking looking for files in directories '%S'")
TRK_SW_MSG(RuleExcludeDirectory, 0xE0BD009A, "i",
           "File tracking looking for files not in directories '%S'")
TRK_SW_MSG(RuleIncludeMD5, 0xE0BD0094, "i", "File tracking looking for files with MD5 values '%S'")
TRK_SW_MSG(RuleExcludeMD5, 0xE0BD0095, "i", "File tracking looking for files without MD5 values '%S'")
TRK_SW_MSG(RuleIncludeFile, 0xE0BD009B, "i", "File tracking looking for files with names '%S'")
TRK_SW_MSG(RuleExcludeFile, 0xE0BD009C, "i", "File tracking looking for files without names '%S'")
TRK_SW_MSG(RuleIncludeExtension, 0xE0BD0096, "i", "File tracking looking for files with extensions '%S'")
TRK_SW_MSG(RuleEmbedExtension, 0xE0BD009E, "i",
           "File tracking will include file content with extensions '%S'")
TRK_SW_MSG(RuleEmbedDirectory, 0xE0BD009F, "i",
           "File tracking will include file content for directories '%S'")
TRK_SW_MSG(RuleExcludeEmbedDirectory, 0xE0BD00AC, "i",
           "File tracking will exclude file content for directories '%S'")
TRK_SW_MSG(RuleExcludeExtension, 0xE0BD0097, "i",
           "File tracking looking for files without extensions '%S'")
TRK_SW_MSG(RuleIncludeMask, 0xE0BD0098, "i", "File tracking looking for files with permissions mask '%S'")
TRK_SW_MSG(RuleExcludeMask, 0xE0BD009D, "i",
           "File tracking looking to exclude files with permissions mask '%S'")

#undef TRK_SW_MSG
