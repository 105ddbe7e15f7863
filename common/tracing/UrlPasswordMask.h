// Masking of passwords in URLs written to traces and logs.
#pragma once

#include <string>

// Replaces the password of every "scheme://user:password@host" in text with
// "****". The authority ends at '/', '?', '#', white space or the end of the
// text; the password runs from the first ':' of the user-info to the last '@'
// of the authority, so a password may itself hold '@'.
void maskUrlPasswords(std::string& text);
