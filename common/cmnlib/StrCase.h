// Case-insensitive search and comparison, and in-place case conversion, with
// the default (ASCII) character classification.
#pragma once

#include <cstddef>

// The first position in str1 where str2 occurs ignoring case; null when there
// is none or either text is empty.
char* StrIStr(const char* str1, const char* str2);

// 0 when the first n characters match ignoring case (or n is 0); at a
// mismatch the difference of the lower-cased characters; where one text ends
// first, the difference of the two raw characters there.
int StrnICmp(const char* str1, const char* str2, size_t n);

// Converts the lower-case (upper-case) letters of s in place; returns s.
unsigned char* UpCase(unsigned char* s);
unsigned char* DownCase(unsigned char* s);
