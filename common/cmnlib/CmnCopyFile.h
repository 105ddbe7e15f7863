// Copying and renaming files.
#pragma once

// Copies the file from_fname_p ("-" reads standard input) to to_fname_p,
// which gets the source's mode. 0 copied, 1 failed, 3 not enough free space
// (nothing done). The copy is written as ReplaceFile.h writes a file whole,
// with the source's mode, so a failed copy leaves the destination as it was.
int CmnCopyFile(const char* from_fname_p, const char* to_fname_p);

// rename, or where that fails (another file system) a copy followed by the
// removal of the source. 0 moved; otherwise the copy's result, and 1 when the
// source could not be removed after the copy.
int RenameFile(const char* from_fname_p, const char* to_fname_p);
