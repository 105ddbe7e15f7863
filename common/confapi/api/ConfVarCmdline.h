// The command-line map of the configuration variables: the program hands it
// the values it was given; the variables with a command-line name read it
// before any hive. Names match exactly, letter case included.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class StringArrayC;

// Returned for a name that has no value.
constexpr ErrorT c_confVarNoCmdline = 0xE1370006;

// Appends value to the list of name; repeated calls keep every value in
// call order. Always 0.
ErrorT ConfVarSetCmdline(StringC name, StringC value);
// 0 when name has a value, the first one going to *value_p (may be null).
ErrorT ConfVarGetCmdline(StringC name, StringC* value_p);
// 0 when name has a value; *value_p (may be null) receives the map's own
// list, which lives until the process ends. Read it while no other thread
// adds values for that name.
ErrorT ConfVarGetCmdlines(StringC name, const StringArrayC** value_p);
