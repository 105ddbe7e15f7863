// Replacing a file by name: the new bytes go to a new file beside the final
// name, made exclusively, which is synced and renamed over that name only
// once it is whole. Whatever lies at the final name (a file, a link, a pipe,
// a device) is replaced by the rename, never opened or followed.
#pragma once

#include <sys/types.h>

#include <string>

// A new temporary beside p_Destination (named as CmnTempName.h says), made
// with O_CREAT|O_EXCL|O_NOFOLLOW (mode 0600, close-on-exec) and open for
// writing; its name goes to p_TempName. -1 with errno set when it cannot be
// made.
int ReplaceFileOpen(const char* p_Destination, std::string& p_TempName);

// Gives the new file p_Mode, syncs and closes it (p_Fd is closed in every
// case), renames it over p_Destination and syncs the folder as far as it
// can: 0, or -1 with errno set, the new file then removed and
// p_Destination as it was.
[[nodiscard]] int ReplaceFileCommit(int p_Fd, const std::string& p_TempName, const char* p_Destination, mode_t p_Mode);

// The mode of a new file: 0666 less the file-creation mask (read without
// changing it, as umask() would race other threads) and never writable by
// group or others, whatever the mask; p_Fallback, likewise narrowed, when
// the mask cannot be read.
mode_t ReplaceFileCreateMode(mode_t p_Fallback);

// The mode a replacement takes over from the file it replaces: its
// permission bits, never writable by group or others.
mode_t ReplaceFileKeptMode(mode_t p_Mode);

// Syncs the folder open at p_Folder (open for its path only will do), so
// that a rename or removal in it reaches the disk: 0, or the errno.
[[nodiscard]] int ReplaceFileSyncFolder(int p_Folder);

// Writes all of p_Size bytes to p_Fd; false with errno set when they are
// not taken whole.
bool ReplaceFileWriteAll(int p_Fd, const char* p_Bytes, size_t p_Size);

// Copies the regular file p_Source (opened without following a link or
// waiting on a pipe) to p_Destination through a new file as above, which
// gets the mode of a plain create: 0, or -1 with errno set (EINVAL for a
// source that is no regular file), p_Destination then as it was.
[[nodiscard]] int ReplaceFileCopy(const char* p_Source, const char* p_Destination);
// The same from the open descriptor p_Source (read from its start, never
// closed here), whatever lies at its name by then.
[[nodiscard]] int ReplaceFileCopyFrom(int p_Source, const char* p_Destination);

// p_Path opened for reading when it is a regular file, without following a
// link at the name or waiting on a pipe (the descriptor is blocking again,
// close-on-exec); -1 with errno set otherwise (EINVAL for no regular file).
int ReplaceFileOpenSource(const char* p_Path);
