// The checks and escapes that keep a location's values from changing what
// a composed URL addresses: a host cannot carry a path, user or query, a
// port is a port, and no value cuts the path short.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

namespace lki_UrlText {

// No '/', '@', '?', '#', white space or control character.
BooleanT IsValidHost(const StringC& p_Host);
// Empty, or decimal digits only with a value from 1 to 65535.
BooleanT IsValidPort(const StringC& p_Port);
// Percent-encodes every byte but letters, digits and "-._~!$&'()*+,;=".
StringC EncodeUserInfo(const StringC& p_User);
// Percent-encodes space, '?', '#' and control characters; '%' and every
// other byte stay as they are (already-escaped texts keep working).
StringC EncodePathText(const StringC& p_Text);
// A location's Directory, a folder name as written, as a URL path:
// EncodePathText and '%' encoded too, so that every server gets the name
// as it stands. A leading "%2F" (after one '/') stays: it names a path
// from an FTP server's root.
StringC EncodeFolderText(const StringC& p_Text);

}  // namespace lki_UrlText
