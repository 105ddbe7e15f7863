// Compressing a plain file into a gzip file (RFC 1952) through zlib.
#pragma once

#include <zlib.h>

#include <cstdio>

// Compresses the file source into the gzip file destination with the
// library's default level and strategy; the header carries MTIME 0 and OS 3.
// The data goes to a new temporary file beside destination, which is flushed
// to disk and renamed over it, so after a failure destination is as it was
// and no partial file is left. Results:
//   Z_OK (0)           done;
//   -1 (Z_ERRNO)       with errno telling why: source cannot be opened or
//                      read, or the file beside destination cannot be made,
//                      written to disk or renamed;
//   Z_MEM_ERROR (-4)   the gzip stream cannot be opened and errno is 0;
//   another negative   the library's error number when compressing fails, or
//                      the result of closing the gzip stream.
// The source is opened only when it is a regular file, without following
// a link at its name or waiting on a pipe (an open that refuses gives
// Z_ERRNO with errno ELOOP or EINVAL).
int gzcopy(const char* source, const char* destination);
// The same from the open descriptor source (read from its start, never
// closed here): the file that was opened and checked is the one
// compressed, whatever lies at its name by then.
int gzcopyFrom(int source, const char* destination);

// Writes the low 16 bits of value to file, low byte first.
void putShort(FILE* file, uLong value);
