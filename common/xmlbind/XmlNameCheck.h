// Checks of the names and identifiers the XML writer puts into markup.
#pragma once

#include <cstddef>

#include "common/string/api/StringC.h"

namespace xmlname {

// An XML 1.0 Name as the system's own parser reads one (colons allowed);
// the second form checks n bytes of UTF-8 at p.
bool isName(const StringC& name);
bool isName(const unsigned char* p, size_t n);
// Only PubidChar characters: blank, CR, LF, ASCII letters and digits and
// -'()+,./:=?;!*#@$_%.
bool isPublicId(const StringC& id);
// XML characters other than the double quote (the literal's delimiter).
bool isSystemId(const StringC& id);

}  // namespace xmlname
