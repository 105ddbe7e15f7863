// The copies that wait in the upload folder, as a run sees them: one under
// the name this run's copy is about to take, which a delta must not
// replace, and the line of copies (UplWaitingLine.h) that a delta made now
// would wait behind.
#pragma once

#include <string>

#include "common/string/api/StringC.h"
#include "tracker/trklib/TrkPreferences.h"
#include "uploader/upllib/UplCopyPlan.h"

// The path of the waiting copy that the final file named p_Name (before
// the compressed extension is added) would replace, or an empty text when
// nothing waits there.
std::string TrkWaitingCopy(TrkPreferencesT& p_Prefs, const StringC& p_Name);
// The chain of this run's copies: its inventory type in its configuration.
std::string TrkCopyChain(TrkPreferencesT& p_Prefs);
// The path of the copy of this run's chain that a delta made now would
// wait behind (one the server refused for good or that cannot be sent,
// with no full inventory after it), or an empty text.
std::string TrkDeltaWaitsBehind(TrkPreferencesT& p_Prefs);
// Whether the copy at p_Copy waits behind another of its chain that stays
// behind, that one's path in p_Behind.
bool TrkCopyWaitsBehind(TrkPreferencesT& p_Prefs, const std::string& p_Copy, std::string& p_Behind);
// Records the copy about to take the final name p_Final as the newest of
// its upload folder (UplCopyOrder.h), once the temporaries of the order
// file that a killed run left there are removed (said); the failure
// recorded.
ErrorT TrkRecordCopy(TrkPreferencesT& p_Prefs, const std::string& p_Final, UplCopyKindE p_Kind);
// A copy of this agent's in p_Folder that the upload refuses (it has a
// second name), or an empty text.
std::string TrkRefusedOwnCopy(TrkPreferencesT& p_Prefs, const std::string& p_Folder);
// A copy of this agent's in p_Folder that a server refused for good (it
// waits, marked), its server's words in p_Words; or an empty text.
std::string TrkServerRefusedCopy(TrkPreferencesT& p_Prefs, const std::string& p_Folder, std::string& p_Words);
// The words of the mark of the copy at p_Copy that a server refused for
// good (UplRefusalOf), "" when it has none; another user's entry or a link
// at the mark's name is left unread and named in a WARNING, once a run.
std::string TrkRefusalOf(const std::string& p_Copy);
