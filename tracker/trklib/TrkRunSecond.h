// The second that names a run (its DateTime, in every copy's default
// name): taken once the run holds its data folder's lock, so that a run
// that waited behind another bears its own time, and never the second of
// the run that held the lock before it. The lock file carries that second
// as its modification time (whole seconds, which a file's own writes do not
// give): a run that finds its second taken waits for the next one. A clock
// set back by more than a second is not waited for.
#pragma once

#include <ctime>

// p_LockFile: the held lock file's descriptor (-1: the time as it is now).
time_t TrkTakeRunSecond(int p_LockFile);
