// The marks beside a waiting copy. A copy the server refused for good
// under its name: a file beside it, NAME.refused, that holds the server's
// words. The copy stays
// behind, and so do the copies of its chain made after it (UplCopyPlan.h)
// until a full inventory supersedes them. The upload writes the mark when
// the server refuses the copy and removes it when the copy goes out or is
// superseded. A copy the server took but whose removal failed (a folder
// made read-only, an immutable file): NAME.sent, which holds the copy's
// size and modification time, so that it names that file only and no copy
// that takes its name later. The next upload sends no marked copy again;
// it removes the copy and the mark.
#pragma once

#include <sys/stat.h>

#include <string>

// The mark's name for the copy named p_Copy (a name or a path).
std::string UplRefusalMarkName(const std::string& p_Copy);
// In the folder p_Folder (a descriptor), the mark of p_Name written whole
// with p_Words, or, with p_Words empty, removed when there is one.
void UplNoteRefusal(int p_Folder, const std::string& p_Name, const std::string& p_Words);
// The words of the mark of the copy at p_Path, read only from a regular
// file of the running user's with one name, opened without following a
// link (OwnMarkFile.h); "" when there is none. What stands at the mark's
// name instead, another user's entry or a link, is left unread, and
// p_Other, when given, says what it is and whose ("" when nothing does).
std::string UplRefusalOf(const std::string& p_Path, std::string* p_Other = nullptr);

// The delivered mark's name for the copy named p_Copy.
std::string UplDeliveredMarkName(const std::string& p_Copy);
// Marks p_Name of the folder p_Folder, whose status is p_Info, as taken by
// the server; false with errno when the mark could not be written.
bool UplNoteDelivered(int p_Folder, const std::string& p_Name, const struct stat& p_Info);
// Whether the copy p_Name of p_Folder, whose status is p_Info, carries its
// delivered mark (a regular file of the running user's with one name).
bool UplIsDelivered(int p_Folder, const std::string& p_Name, const struct stat& p_Info);
// Removes both marks of p_Name in p_Folder, when there are any.
void UplDropMarks(int p_Folder, const std::string& p_Name);
// Whether p_Name is a mark of either kind; p_Copy the name of its copy.
bool UplIsMarkName(const std::string& p_Name, std::string& p_Copy);
