// Removal of passwords from URLs in logged text. The authority of a URL
// ends at the first '/' or white space after "://"; its user information
// ends at the authority's last '@' and the password runs from the user
// information's first ':' up to that '@', so a password may hold '@'. An
// authority whose last '@' ends it (no host after it) is left as it is.
#pragma once

#include <string>

#include "common/string/api/StringC.h"

// p_Segment starts with "://": the segment without its password (the ':'
// goes with it, the user name stays); unchanged otherwise.
StringC log_RmPasswd(StringC p_Segment);
// log_RmPasswd applied to every URL of p_Text.
StringC log_SecureURLString(StringC p_Text);

// The same on UTF-8 bytes, in place.
void log_RmPasswdBytes(std::string& p_Segment);
void log_SecureURLBytes(std::string& p_Text);
