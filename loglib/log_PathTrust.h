// Checks on the paths the log library opens or loads code from, so that
// nobody but root or the running user can have put what is read there.
#pragma once

#include <string>

#include "common/string/api/BasicTypes.h"

// Whether p_Path is absolute and names (for a link, its target) a regular
// file owned by root or the running user that neither group nor others may
// write, in directories that pass the same test up to the root.
BooleanT log_IsTrustedCodeFile(const std::string& p_Path);

// Whether the directory p_Dir and every directory above it is a directory
// owned by root or the running user that others may write only when its
// sticky bit is set.
BooleanT log_IsSafeLogDirectory(const std::string& p_Dir);

// Makes p_Dir and its missing parents with mode 0755; true when p_Dir is a
// directory afterwards.
BooleanT log_MakeDirectories(const std::string& p_Dir);
