// Base and directory names of POSIX paths, and path clean-up.
#pragma once

#include <string>

// The folder part of p_Path, what comes before its last "/": "/" for a
// name right below the root, "." for a bare name.
std::string CmnPathParent(const std::string& p_Path);
// The part of p_Path after its last "/", all of it for a bare name.
std::string CmnPathBase(const std::string& p_Path);
// Appends to p_Out each component of p_Path that is neither empty nor
// ".", each after one "/" unless p_Out is empty or ends in one: doubled
// slashes and "." components go, a ".." stays.
void CmnPathAppendParts(std::string& p_Out, const std::string& p_Path);

// The position just after the last "/" of in_p, or in_p when it has none.
char* BaseNameP(char* in_p);

// The last component of in_p without trailing "/", and without suffix_p when
// that ends it. In place when out_p is null or in_p (the result is in_p),
// otherwise written to out_p (room for strlen(in_p) + 1 bytes) and in_p stays.
char* BaseName(char* in_p, char* out_p, char* suffix_p);

// The directory part of in_p up to and including its last "/" (trailing "/"
// ignored), or "." when it has none. In place when out_p is null or in_p,
// otherwise written to out_p (room for strlen(in_p) + 2 bytes). Null for a
// null in_p, and in place for an empty in_p (no room for ".").
char* DirName(char* in_p, char* out_p);
char* DirFileName(char* in_p, char* out_p);

// Copies in_dirname_p to out_filename_p; returns out_filename_p.
char* DirToFileName(char* in_dirname_p, char* out_filename_p);

// A new copy (the caller frees it with delete[]) with each run of "/" made
// one and trailing "/" removed, except a lone leading "/"; null for null.
char* FixUpPath(const char* fname_p);
