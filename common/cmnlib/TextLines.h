// Line input that accepts every line-end convention, and joining lines.
#pragma once

#include <cstdio>

// Reads up to buf_size - 1 characters like fgets, but a line may end with LF,
// CR, CR LF or LF CR; whichever it is, one '\n' is stored (the second byte of
// a pair is consumed). A line longer than the buffer comes in pieces without
// '\n'. Returns buf, or null at end of file with nothing read and on a read
// error (ferror tells the two apart).
char* Fgets(char* buf, int buf_size, FILE* file_p);

// A new array (the caller frees it with delete[]): the num strings joined with
// one '\n' between each two, zero-terminated; "" for no strings.
char* MakeMLList(const char** strs, int num);
