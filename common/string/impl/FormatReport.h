// Problems met while formatting: logged like a broken invariant, never fatal.
#pragma once

// Appends the report of text to assert.log in the form of a broken invariant
// and returns; formatting then goes on with its replacement value. Format
// texts also come from catalogue files, so a bad one must not end the process.
void reportFormatProblem(const char* text, const char* filename, int line_no);

#if defined(__APPLE__)
#define FORMAT_REPORT(text) static_cast<void>(0)
#else
#define FORMAT_REPORT(text) reportFormatProblem((text), __FILE__, __LINE__)
#endif
