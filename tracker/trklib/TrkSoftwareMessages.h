// The messages of the file scan (set 0x0BD) with their default records.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

// Lists each message once, as a row of name, code, severity letter and default text, so that the
// constants and the default records come from the same rows and cannot drift apart. The macro
// passed as M decides what a row becomes. The texts are formats: the scan passes the address of a
// StringC for a %S, such as path, length and limit for EmbedTooLarge, and plain bytes for the %1$s
// of Searching. A changed placeholder therefore needs the same change at its calls. Notes between
// the rows must be block comments, since a line comment would swallow the continued lines after
// it.
#define TRK_SOFTWARE_MESSAGES(M) \
    /* The driver. */ \
    M(SoftwareStarted, 0xE0BD005C, "i", "Started tracking software") \
    M(SoftwareFinished, 0xE0BD005D, "i", "Finished tracking software") \
    M(PkgDbStarted, 0xE0BD004B, "i", "Started package database update for package types '%1$s' into '%2$s'") \
    M(PkgDbFinished, 0xE0BD004C, "i", "Finished updating package database") \
    M(PkgDbFailed, 0xE0BD004D, "i", "Package database update failed.  Return code %1$d") \
    M(PkgDbError, 0xE0BD004E, "i", "Error: %1$s") \
    M(PkgDbNotWritten, 0xE0BD0052, "e", "ERROR: The package database '%1$s' could not be written: %2$s; no inventory is made without it, since every file would lack its package") \
    M(MountPoint, 0xE0BD004F, "i", "File tracking of files on mount point '%1$S' of type '%2$S' will be %3$S") \
    M(NoMountList, 0xE0BD0146, "w", "WARNING: The list of mounted file systems could not be read, no directory is scanned: %1$s") \
    M(DirectoryNotScanned, 0xE0BD0145, "w", "WARNING: The directory '%1$s' is not scanned, none of its files are in the inventory: %2$s") \
    M(FolderNotEntered, 0xE0BD0158, "i", "The folder '%1$s' is not entered, none of its files are in the inventory: %2$s") \
    M(GeneratingPkgDb, 0xE0BD00FF, "i", "Generating package database cache") \
    /* The walk. */ \
    M(FilesStarted, 0xE0BD0091, "i", "Started tracking files") \
    M(FilesFinished, 0xE0BD0092, "i", "Finished tracking files") \
    M(ScanningDirectory, 0xE0BD0093, "i", "Scanning directory '%S' for files") \
    M(UnreadableDirectory, 0xE0BD0143, "w", "WARNING: Could not read directory '%1$S', its files are not in the inventory: %2$s") \
    M(UnreadableFile, 0xE0BD0144, "w", "WARNING: Could not read file '%1$S', it is in the inventory without its digest or content: %2$s") \
    M(PossibleRegistry, 0xE0BD00AE, "i", "The file '%S' has been detected as a possible package registry") \
    M(InvalidSwidTag, 0xE0BD00AD, "i", "Ignoring '%S' as it is an invalid swidtag file") \
    M(EmbedFailed, 0xE0BD00AB, "i", "Failed to include file content for '%S'") \
    M(EmbedTooLarge, 0xE0BD00AA, "i", "Ignoring file content '%S' ('%S') bytes which is larger than the limit of '%S' bytes") \
    M(Searching, 0xE0BD00F6, "i", "Searching %1$s") \
    /* The rules in force, logged at the start. */ \
    M(RuleIncludeDirectory, 0xE0BD0099, "i", "File tracking looking for files in directories '%S'") \
    M(RuleExcludeDirectory, 0xE0BD009A, "i", "File tracking looking for files not in directories '%S'") \
    M(RuleIncludeMD5, 0xE0BD0094, "i", "File tracking looking for files with MD5 values '%S'") \
    M(RuleExcludeMD5, 0xE0BD0095, "i", "File tracking looking for files without MD5 values '%S'") \
    M(RuleIncludeFile, 0xE0BD009B, "i", "File tracking looking for files with names '%S'") \
    M(RuleExcludeFile, 0xE0BD009C, "i", "File tracking looking for files without names '%S'") \
    M(RuleIncludeExtension, 0xE0BD0096, "i", "File tracking looking for files with extensions '%S'") \
    M(RuleEmbedExtension, 0xE0BD009E, "i", "File tracking will include file content with extensions '%S'") \
    M(RuleEmbedDirectory, 0xE0BD009F, "i", "File tracking will include file content for directories '%S'") \
    M(RuleExcludeEmbedDirectory, 0xE0BD00AC, "i", "File tracking will exclude file content for directories '%S'") \
    M(RuleExcludeExtension, 0xE0BD0097, "i", "File tracking looking for files without extensions '%S'") \
    M(RuleIncludeMask, 0xE0BD0098, "i", "File tracking looking for files with permissions mask '%S'") \
    M(RuleExcludeMask, 0xE0BD009D, "i", "File tracking looking to exclude files with permissions mask '%S'")

// Makes the names the scan's code uses: the row Searching gives c_msgSearching, its code, and
// c_txtSearching, its text. A new row therefore needs a name and a code that no other row has.
// Each row but the last must end in a continuation backslash, otherwise the macro stops there and
// the rows after it become stray code.
TRK_SOFTWARE_MESSAGES(MESSAGE_NAMES)
// The default records of the codes above, in this order.
MESSAGE_TABLE(c_trkSoftwareMessages, TRK_SOFTWARE_MESSAGES)
