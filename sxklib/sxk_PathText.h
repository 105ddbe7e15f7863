// The kit's paths are NUL-terminated byte strings; the file layer keeps the
// same bytes as UTF-8 text. These convert between the two.
#pragma once

#include "common/file/FileNameC.h"
#include "common/string/api/StringC.h"

namespace sxk {

StringC textOf(const char* p_sPath);
FileNameC fileNameOf(const char* p_sPath);
// A new[] copy of the text's bytes, which the caller frees.
char* newBytesOf(const StringC& p_Text);

}  // namespace sxk
