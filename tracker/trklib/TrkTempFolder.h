// The run's temporary folder (TempDirectory), which holds the delta and the
// previous inventory moved aside while the new one is written.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"

// Makes p_Dir when it is missing, as private to the running user (0700),
// its missing parents as the log's folders are made (walking down through
// descriptors, following no link that others own); then p_Dir and the
// folders above it must pass the log folder rule (nobody but root or the
// running user can change them). 0, or c_errFailure with the cause
// recorded in the error buffer (0xE0BD0037 naming the folder and why).
ErrorT TrkPrepareTempFolder(const std::string& p_Dir);
