// The library folders a code file names for the loader (RUNPATH, RPATH),
// judged before it is run or loaded: a folder that someone other than root
// or the running user can write would let that user supply the libraries
// the code is linked with.
#pragma once

#include <string>

// Why the folders that the ELF file open at p_Fd (reached as p_Path) names
// may not serve it, or an empty text (also for a file that is not ELF).
// $ORIGIN stands for p_Path's folder; a folder that is missing is judged by
// the nearest folder above it that exists, where it could be made; a
// relative or empty one (CMake's build trees end their RUNPATH with ':')
// as the folder below the current one the loader would look in. Folders
// others may write are refused even with the sticky bit. A folder with
// another of the loader's tokens ($LIB, $PLATFORM) and a malformed ELF file
// are refused.
std::string CodeFileLibraryPathProblem(int p_Fd, const std::string& p_Path);
