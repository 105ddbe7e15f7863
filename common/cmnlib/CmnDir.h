// Directory creation, change and removal, and the current directory.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"

// Each works on the cleaned-up path (FixUpPath) and gives the system call's
// result; -1 for a null path. Mkdir uses mode 0777 less the umask; force is
// not used.
int Mkdir(const char* dir_p);
int Chdir(const char* dir_p);
int Rmdir(const char* dir_p, BooleanT force);

// Copies the current directory (no trailing "/" unless it is "/") to path_p
// when it fits into limit bytes with its NUL, and gives its length either
// way; -1 with nothing copied when the current directory is unknown.
int GetCWD(char* path_p, size_t limit);
