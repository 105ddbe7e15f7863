// A server folder path as the walk that makes its folders needs it: "."
// and empty components dropped, ".." taking one component off (never above
// the start), so that no folder named "a/.." or "a/." is asked for.
#pragma once

#include <string>

// p_Path normalised. A leading '/' stays (alone for the start folder).
// With p_bServerRoot (FTP) a leading "//" stays as well: it names the
// server's root rather than the folder the login starts in.
std::string SxkNormalFolder(const std::string& p_Path, bool p_bServerRoot);

// The path of a file (folder and name) with its folder part normalised.
std::string SxkNormalFilePath(const std::string& p_Path, bool p_bServerRoot);
