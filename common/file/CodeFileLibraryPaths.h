// What a code file makes the kernel and the loader take along, judged
// before it is run or loaded: the library folders it names (RUNPATH,
// RPATH) by the folder rule, since a folder that someone other than root or
// the running user can write would let that user supply the libraries the
// code is linked with; and the files they open by path for it (its program
// interpreter, libraries and audit libraries named with a '/'), which the
// caller judges as code files.
#pragma once

#include <string>
#include <vector>

// A file the kernel or the loader opens by its path for a code file.
struct CodeFileLoadedT {
    std::string m_Path;   // absolute: $ORIGIN put in, a relative one below the current folder
    std::string m_Named;  // what names it: "the library 'x' (DT_NEEDED)"
};

// Why the folders that the ELF file open at p_Fd (reached as p_Path) names
// may not serve it, or an empty text (also for a file that is not ELF);
// p_Files receives the files opened by path for it. $ORIGIN and ${ORIGIN},
// as whole tokens only, stand for p_Path's folder ("$ORIGINx" is a folder
// of that name below the current one, as the loader reads it); a folder
// that is missing is judged by the nearest folder above it that exists,
// where it could be made; a relative or empty one (CMake's build trees end
// their RUNPATH with ':') as the folder below the current one the loader
// would look in. Folders others may write are refused even with the sticky
// bit. A path with another of the loader's tokens ($LIB, $PLATFORM), one
// that names a descriptor (CodeFileNamesADescriptor) and a malformed ELF
// file are refused.
std::string CodeFileLibraryPathProblem(int p_Fd, const std::string& p_Path,
                                       std::vector<CodeFileLoadedT>& p_Files);

// Why a file the loader would open at the absolute path p_File, which does
// not exist, could be put there by someone other than root or the running
// user (the folder rule for the nearest folder above it that exists, its
// sticky bit no help), or an empty text.
std::string CodeFileMissingProblem(const std::string& p_File);

// Whether p_Path names a descriptor of the process that opens it
// (/proc/self/fd/N, /dev/fd/N, /dev/stdin, ...): what the kernel or the
// loader finds there is not the file that could be judged here.
bool CodeFileNamesADescriptor(const std::string& p_Path);
