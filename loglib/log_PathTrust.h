// Checks on the paths the log library opens or loads code from, so that
// nobody but root or the running user can have put what is read there.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"

// Why a log may not be written in p_Dir, or an empty text when it may: p_Dir
// and every directory above it must pass the directory rule below for
// others (a log folder may be writable by its group only where that group
// is root's or the running user's alone, PathTrust.h). The text names the folder
// at fault and what is wrong with it; p_Errno, when given, gets the system
// error that describes it (ENOTDIR for a file on the way, ENOENT for a
// missing folder, EACCES for one others can change) or 0.
std::string log_LogDirectoryProblem(const std::string& p_Dir, int* p_Errno = nullptr);

// Whether log_LogDirectoryProblem finds nothing wrong with p_Dir.
BooleanT log_IsSafeLogDirectory(const std::string& p_Dir);

// The directory rule is the folder rule of common/file/PathTrust.h; code
// files are judged by common/file/CodeFileC.h.

// Makes p_Dir and its missing parents with mode 0755, walking down from the
// top through descriptors without following links that others own and
// making nothing in a folder that fails the log folder rule; true when
// p_Dir is a directory that passes it afterwards. p_Errno, when given,
// receives the system's reason of a failure (0 for a refusal by the rule
// or success).
BooleanT log_MakeDirectories(const std::string& p_Dir, int* p_Errno = nullptr);

// The warnings that name a refused logging module or plug-in, with the
// reason from CodeFileC.
extern const ErrorT c_logCodeModuleRefused;
extern const char c_logRecModuleRefused[];
extern const ErrorT c_logCodePluginRefused;
extern const char c_logRecPluginRefused[];
