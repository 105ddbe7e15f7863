// A new temporary file in a folder held open: the name is the prefix, a
// random number from the kernel and the suffix, and the file is made with
// O_CREAT|O_EXCL|O_NOFOLLOW and mode 0600, so nobody can have prepared it
// or redirect it.
#pragma once

#include <string>

// The write-only descriptor of the new file in p_Folder, its name in
// p_Name; -1 with errno when none could be made.
int CreateTempFileAt(int p_Folder, const std::string& p_Prefix, const std::string& p_Suffix, std::string& p_Name);
