// The preferences the log library reads, from the current task context's
// environment with $(Name) references expanded.
#pragma once

#include "common/string/api/StringC.h"

// The value of p_Name, "" when unset.
StringC log_GetPreference(const StringC& p_Name);
