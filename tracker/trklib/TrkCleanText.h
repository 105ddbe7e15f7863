// The text form stored in inventory tags and attributes.
#pragma once

#include "common/string/api/StringC.h"

// s with each character outside 0x20-0xD7FF, 0xE000-0xFFFD and
// 0x10000-0x10FFFF (tab, line feed and carriage return included) replaced
// by one blank; the length in characters stays.
StringC TrkCleanText(const StringC& s);
