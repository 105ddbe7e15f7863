// The mark of a copy the server refused for good under its name: a file
// beside it, NAME.refused, that holds the server's words. The copy stays
// behind, and so do the copies of its chain made after it (UplCopyPlan.h)
// until a full inventory supersedes them. The upload writes the mark when
// the server refuses the copy and removes it when the copy goes out or is
// superseded.
#pragma once

#include <string>

// The mark's name for the copy named p_Copy (a name or a path).
std::string UplRefusalMarkName(const std::string& p_Copy);
// In the folder p_Folder (a descriptor), the mark of p_Name written whole
// with p_Words, or, with p_Words empty, removed when there is one.
void UplNoteRefusal(int p_Folder, const std::string& p_Name, const std::string& p_Words);
// The words of the mark of the copy at p_Path, read only from a regular
// file of the running user's with one name; "" when there is none.
std::string UplRefusalOf(const std::string& p_Path);
