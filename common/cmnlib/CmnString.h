// Helpers on NUL-terminated character strings.
#pragma once

// A copy in a new array (the caller frees it with delete[]); null for null.
char* StrDup(const char* str);

// Byte-by-byte comparison; differing bytes are compared again with upper-case
// letters mapped to lower case (current locale). The difference of the first
// differing pair, or 0 when equal.
int StrICmp(const char* str1, const char* str2);

// The value of the hexadecimal digit p_Char (either case), -1 for any
// other character.
int CmnHexValue(int p_Char);

// Removes trailing spaces, tabs, LF and CR in place; returns str.
char* StripTrWSpace(char* str);

// The last character of buffer_p that occurs in looking_p; null when none.
char* Strrpbrk(char* buffer_p, char* looking_p);
