// The cause of a failure that the run handles and goes on from (a delta
// that falls back to the full inventory, a hardware class that gives
// nothing): what the calls recorded in the error buffer, as one line.
#pragma once

#include <string>

#include "common/error/api/ErrorCheckpointC.h"

// The messages recorded since p_Mark, newest first, joined by ": "
// ("Failed to open file '/x/tqm1.sxi': Not a directory"); the entries are
// then removed, as the failure goes no further. Empty when none was recorded.
std::string TrkTakeFailureCause(ErrorCheckpointC& p_Mark);

// The same text, the entries left where they are.
std::string TrkFailureCauseSince(const ErrorCheckpointC& p_Mark);

// Logs the line "Cause: ..." with the text of TrkTakeFailureCause, when
// there is one.
void TrkLogFailureCause(ErrorCheckpointC& p_Mark);
