// Opening a file that someone else could have prepared at its name: a trace
// file, a log, a lock file or assert.log in a shared folder, the trace
// profile.
#pragma once

#include <sys/types.h>

#include <string>

// open(path, flags, mode), kept only for a regular file owned by the user
// running the program (or by root, when it is opened only for reading),
// with one name (no second hard link) when it is opened for writing, and,
// with refuse_others_write, not writable by others. The file is opened
// non-blocking until it has been checked, so that a FIFO put in its place
// cannot hang the program, and O_TRUNC empties it only once it has passed,
// so that another user's file, or a file that is also another name's, is
// never cut. The descriptor, or -1 with errno (EACCES for a file that fails
// the checks); p_Why, when given, then says what is wrong with the file
// ("is not a regular file"), or is left empty when the system's reason is
// all there is.
int CmnOpenOwnFile(const char* path, int flags, mode_t mode, bool refuse_others_write,
                   std::string* p_Why = nullptr);
