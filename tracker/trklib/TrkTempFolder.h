// The folders a run writes in: the temporary folder (TempDirectory), which
// holds the delta while it is made against the kept inventory, and the
// output folders (the inventory and upload folders).
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"

// p_Dir and the folders on its way must pass the log folder rule (nobody
// but root or the running user can change them), each judged before
// anything is made in it; a missing p_Dir is made private to the running
// user (0700), missing parents 0755. 0, or c_errFailure with the cause
// recorded in the error buffer (0xE0BD0037 naming the folder and why).
ErrorT TrkPrepareTempFolder(const std::string& p_Dir);

// An output folder: judged and made as TrkPrepareTempFolder does (missing
// folders 0755). 0, or c_errFailure with the cause in the error buffer: a
// folder others can change or an entry that is no folder on its way gives
// 0xE0BD003E naming it and why (on the terminal too), one that
// cannot be made the system's reason and "Cannot create directory".
ErrorT TrkPrepareOutputFolder(const std::string& p_Dir);
