// Reading one string value, the user hive first, then the machine hive.
#pragma once

#include "common/string/api/StringC.h"

// *value gets the text of name under key in HKEY_CURRENT_USER, or else in
// HKEY_LOCAL_MACHINE; false (and *value unchanged) when neither holds it.
BooleanT GetRegValue(StringC key, StringC name, StringC* value);
// The same in the one hive named ("HKLM", "HKCU" ...).
BooleanT GetRegValueFrom(const char* hive, StringC key, StringC name, StringC* value);
