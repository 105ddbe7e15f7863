// A copy of an earlier run that still waits in the upload folder under the
// name this run's final file is about to take, or one that keeps this run
// from making a delta.
#pragma once

#include <string>

#include "common/string/api/StringC.h"
#include "tracker/trklib/TrkPreferences.h"

// The path of the waiting copy that the final file named p_Name (before
// the compressed extension is added) would replace, or an empty text when
// nothing waits there; or, when nothing does, a copy of this agent's
// under another name of the upload folder that the upload refuses (it has
// a second name), which fails each upload until it is gone, or that a
// server refused for good (UplRefusedCopy.h). A delta must
// not replace such a copy or go out without it: the copy may be the full
// inventory the delta is made against.
std::string TrkWaitingCopy(TrkPreferencesT& p_Prefs, const StringC& p_Name);
// A copy of this agent's in p_Folder that the upload refuses (it has a
// second name), or an empty text.
std::string TrkRefusedOwnCopy(TrkPreferencesT& p_Prefs, const std::string& p_Folder);
// A copy of this agent's in p_Folder that a server refused for good (it
// waits, marked), its server's words in p_Words; or an empty text.
std::string TrkServerRefusedCopy(TrkPreferencesT& p_Prefs, const std::string& p_Folder, std::string& p_Words);
