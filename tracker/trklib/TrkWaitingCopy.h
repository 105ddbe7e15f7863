// A copy of an earlier run that still waits in the upload folder under the
// name this run's final file is about to take.
#pragma once

#include <string>

#include "common/string/api/StringC.h"
#include "tracker/trklib/TrkPreferences.h"

// The path of the waiting copy that the final file named p_Name (before
// the compressed extension is added) would replace, or an empty text when
// nothing waits there. A delta must not replace it: the copy may be the
// full inventory the delta is made against.
std::string TrkWaitingCopy(TrkPreferencesT& p_Prefs, const StringC& p_Name);
