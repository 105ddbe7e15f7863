// Reading one preference of the current task context's environment, the
// way the network preference classes and the network control need it.
#pragma once

#include "common/string/api/StringC.h"

// The variable's value as stored, without $(Name) expansion; empty when the
// variable or the environment is missing.
StringC sxk_TaskPrefRaw(const char* p_Name);
// The value through the preference reader with $(Name) references resolved;
// empty when the environment is missing.
StringC sxk_TaskPrefResolved(const char* p_Name);
