// Formatting of the network library's printf-style texts.
#pragma once

#include <cstdarg>

#include "common/string/api/StringC.h"

// fmt (UTF-8) formatted with the common formatter over the arguments in ap
// that it describes.
StringC NetFormatVA(const char* fmt, va_list ap);
