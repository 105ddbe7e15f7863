// The names of fixed-value lock markers: a name followed by "Fixed" or "Fxd".
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// Longer than five characters and ending in "Fixed", or longer than three
// and ending in "Fxd", ignoring case.
BooleanT env_IsLockMarker(const StringC& p_Name);
