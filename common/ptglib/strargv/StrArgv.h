// StrArgv: splits a text in place at separator characters.
#pragma once

// Every character of seps ends a field; adjacent separators leave empty
// fields, and a separator at the end an empty last field. The count at
// argc_p is not reset: fields are added to it, and it is the index at which
// the next field is stored. With argv null only the count is computed and
// buffer stays as it is; with an array the separators become NULs, the
// fields are stored and a null follows the last. Returns the count.
int StrArgv(int* argc_p, char** argv, const char* seps_p, char* buffer);
