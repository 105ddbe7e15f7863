// Words for what lies at a name that the run needs: its kind and its
// owner, as a refusal names them ("a folder of user 'ann' (uid 1001)").
#pragma once

#include <sys/stat.h>

#include <string>

// The kind of entry of mode p_Mode ("a folder", "a symbolic link", ...).
const char* EntryKindText(mode_t p_Mode);
// The kind of entry of status p_St and its owner.
std::string EntryAtNameText(const struct stat& p_St);

// What lies at p_Path (a link there is not followed), or an empty text
// when nothing does or it cannot be seen.
std::string EntryAtNameText(const std::string& p_Path);
