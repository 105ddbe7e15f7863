// Splitting an option line into arguments in place.
#pragma once

// Splits buffer into arguments separated by runs of the characters of seps_p.
// Single and double quotes group text and are removed (each kind is literal
// inside the other); a backslash keeps itself and the character after it.
// An argument ended by a separator is stored even when empty (so a leading
// separator yields an empty first argument); the last one only when it holds
// a character. Arguments go to argv[*argc_p] onwards and argv[*argc_p] is
// null at the end. With argv null nothing is written and only *argc_p is
// advanced, so a first call counts and a second fills count + 1 entries.
// Returns the new *argc_p.
int StrCommand(int* argc_p, char** argv, const char* seps_p, char* buffer);
