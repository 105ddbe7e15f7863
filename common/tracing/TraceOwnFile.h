// Opening the files of the tracer that someone else could have prepared: the
// trace file in a shared directory and the profile that chooses its name.
#pragma once

#include <sys/types.h>

// CmnOpenOwnFile (common/cmnlib/CmnOwnFile.h): only a regular file of the
// running user, never blocking on a FIFO, never truncating another's file.
int traceOpenOwnFile(const char* path, int flags, mode_t mode, bool refuse_others_write);
