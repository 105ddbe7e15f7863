// The temporaries that a run killed before its end left in the run's own
// folders, removed by the next run once it holds the single-instance lock,
// when no other run of the data folder can still be writing them:
// - the upload folder: the compressed copy being made ("tqm", a number and
//   ".sxi.gz.tmp") and every temporary the replacing writer makes beside a
//   name there (CmnTempName.h), the gzip writer's and the plain copy's;
// - the inventory folder: the replacing writer's temporaries of the
//   inventory's name;
// - the temporary folder (TempDirectory), unless others may write in it (a
//   shared /tmp belongs to no run): the previous inventory moved aside and
//   the delta ("tqm", a number and ".sxi") and the replacing writer's
//   temporaries of those names.
// Only regular files of the running user with one name are removed, through
// the folder's descriptor (RemoveLeftovers.h); each removal is logged.
#pragma once

#include "tracker/trklib/TrkPreferences.h"

void TrkRemoveLeftTemporaries(TrkPreferencesT& p_Prefs);
