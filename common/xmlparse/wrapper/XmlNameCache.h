// Strings for the names the parser hands out. Element and attribute names
// repeat throughout a document, so the recent ones are kept per thread and
// handed out again as shared bodies instead of being made anew each time.
#pragma once

#include <cstddef>

#include "common/string/api/StringC.h"

namespace xmlwrap {

// n bytes of well-formed UTF-8 at s, as a string.
StringC cachedName(const char* s, size_t n);

// Text the parser hands out (well-formed UTF-8, taken without decoding);
// a single ASCII character is the shared body of that character.
StringC parserText(const char* s, size_t n);

}  // namespace xmlwrap
