// Opening a file that someone else could have prepared at its name: a trace
// file or assert.log in a shared folder, the trace profile.
#pragma once

#include <sys/types.h>

// open(path, flags, mode), kept only for a regular file owned by the user
// running the program and, with refuse_others_write, not writable by others.
// The file is opened non-blocking until it has been checked, so that a FIFO
// put in its place cannot hang the program, and O_TRUNC empties it only once
// it has passed, so that another user's file is never cut. The descriptor,
// or -1 with errno (EACCES for a file that fails the checks).
int CmnOpenOwnFile(const char* path, int flags, mode_t mode, bool refuse_others_write);
