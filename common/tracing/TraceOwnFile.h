// Opening the files of the tracer that someone else could have prepared: the
// trace file in a shared directory and the profile that chooses its name.
#pragma once

#include <sys/types.h>

// open(path, flags, mode), kept only for a regular file owned by the user
// running the program and, with refuse_others_write, not writable by others.
// The file is opened non-blocking until it has been checked, so that a FIFO
// put in its place cannot hang the program. The descriptor, or -1 with errno
// (EACCES for a file that fails the checks).
int traceOpenOwnFile(const char* path, int flags, mode_t mode, bool refuse_others_write);
