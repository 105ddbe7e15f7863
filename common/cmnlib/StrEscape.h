// Backslash escapes in C style, expanded in place and produced.
#pragma once

// Expands escapes in place and returns buffer_p: \n \t \r \v \b \f and \\;
// \0 to \3 start an octal number of up to three digits; \x takes up to two
// hexadecimal digits (none gives a zero byte); a backslash before any other
// character gives that character; a backslash at the very end is dropped.
char* StrCExp(char* buffer_p);

// The inverse of StrCExp: LF, tab, CR, VT, BS and FF become their two-byte
// escapes, '"' and '\' get a backslash, other control characters below 0x80
// become a backslash and three octal digits. Writes while fewer than max_sz
// bytes have been produced, the terminating zero only when it fits, nothing
// when out_p is null. Returns the length of the whole escaped text.
int StrCUnExp(const char* in_p, char* out_p, int max_sz);
