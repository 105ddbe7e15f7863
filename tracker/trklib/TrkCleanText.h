// The text form stored in inventory tags and attributes.
#pragma once

#include <cstddef>
#include <string>

#include "common/string/api/StringC.h"

// s with each character outside 0x20-0xD7FF, 0xE000-0xFFFD and
// 0x10000-0x10FFFF (tab, line feed and carriage return included) replaced
// by one blank; the length in characters stays.
StringC TrkCleanText(const StringC& s);

// The same over n bytes of UTF-8: false when they are clean as they stand;
// true with the cleaned bytes in out. With lineBreaks, tab, line feed and
// carriage return are kept: an attribute value holds them, the XML writer
// gives them as character references, and a parser hands them back.
bool TrkCleanBytes(const unsigned char* p, size_t n, std::string& out, bool lineBreaks = false);
