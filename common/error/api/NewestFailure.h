// The failure that a call recorded in the calling thread's error buffer.
#pragma once

#include <cstddef>

#include "common/error/api/ErrorTypes.h"

// The number of entries now in the calling thread's buffer (0 without one),
// taken before the call whose failure is wanted.
size_t ErrorRecordCount();

// The code of the newest entry recorded after count entries when it is a
// failure, else c_errFailure: a call that failed without recording a code is
// never taken for a success.
ErrorT NewestFailureSince(size_t count);
