// Opening, examining and removing files. Every descriptor opened here is
// close-on-exec.
#pragma once

#include <cstdio>
#include <sys/types.h>

#include "common/string/api/BasicTypes.h"

// Null for a null name; standard input for "-"; otherwise fopen with type_p.
FILE* Fopen(const char* fname_p, const char* type_p);
// A read stream of its own over the file fd_p holds, from its start:
// closing the stream leaves fd_p open. Null with errno.
FILE* FopenFrom(int fd_p);
// 0 (standard input) for "-"; otherwise open with the flags and mode.
int Open(const char* fname_p, int oflag, int mode);
// Creates or empties the file for writing.
int Creat(const char* fname_p, int mode);

bool FileExists(const char* filename_p);
// True for an existing regular file, its size stored; otherwise false, 0 stored.
bool FileSize(const char* filename_p, off_t* ret_p);
// 0 with the free bytes of the file system holding where_p stored (those
// free for unprivileged users unless the effective user is root), or 1 with
// 0 stored when they cannot be determined.
int FileSpaceAvail(const char* where_p, off_t* ret_p);
// Whether remove succeeds; force is not used.
bool RemoveFile(const char* filename_p, BooleanT force);
