// Finding an encoding by its name ("ascii", "system-8", "iso-8859-1", "utf8",
// "utf16", "utf16be", "utf16le", "wchar_t"). ASCII letters match in either
// case; there are no aliases ("UTF-8" and "latin1" are unknown).
#pragma once

#include "common/i18n/TextEncodingI.h"

// True when a and b are the same pointer or the same name, ASCII letters
// compared without case. Null matches only null.
bool TextEncodingNameMatches(const char* a, const char* b);

// The encoding of a name, or null for an unknown (or null) name.
TextEncodingI* TextEncodingForName(const char* name);
