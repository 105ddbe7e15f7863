// The tracker's preference accessor over the current task context's
// environment, and the two reads every step makes of it.
#pragma once

#include "common/string/api/StringC.h"
#include "envlib/EnvPreferencesC.h"
#include "tracker/trklib/TrkPreferencesC.h"

typedef TrkPreferencesC TrkPreferencesT;

// The value of the preference name, references expanded.
inline StringC TrkPrefText(EnvPreferencesC& prefs, const char* name) {
    return prefs.GetValue(StringC(name, StringC::CC_ASCII), 1);
}

// The preference name as a boolean ("True"/"Yes", "False"/"No").
inline bool TrkPrefFlag(EnvPreferencesC& prefs, const char* name, bool byDefault = false) {
    return prefs.GetBoolean(StringC(name, StringC::CC_ASCII), byDefault ? 1 : 0) != 0;
}

// Writes the preference without force: a value policy has fixed stays.
inline void TrkPrefSet(EnvPreferencesC& prefs, const char* name, const char* value) {
    prefs.AddValue(StringC(name, StringC::CC_ASCII), StringC(value, StringC::CC_UTF8), 0);
}
