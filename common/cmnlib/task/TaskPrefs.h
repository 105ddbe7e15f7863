// The current task's preferences and environment. Without a preference
// chain (a program that never initialises its task) every look-up falls
// back to the environment alone.
#pragma once

#include "common/string/api/BasicTypes.h"

class NPrefsC;

// The current task's chain, or null.
NPrefsC* GetCurrentPrefs();

// NPrefsC::GetString(section, key, null), or null without preferences.
// Note the order: key first.
const char* GetPrefStr(const char* key, const char* section);
// The typed readings, or def without preferences.
BooleanT GetPrefBool(const char* key, BooleanT def, const char* section);
long GetPrefLong(const char* key, long def, const char* section);

// The environment variable, else the preferences' [Environment] entry
// (which also tries the name with the "VYR" prefix). A value from the
// preferences is copied into the calling thread's scratch buffer and stays
// valid until that thread's next such copy; use it in the calling thread
// only. Null when neither knows the name.
const char* AccessEnv(const char* name);
