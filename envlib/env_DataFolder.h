// The data folder used when the configuration names none. Its standard place
// lies in world-writable /var/tmp, where anyone may have made it first (or
// put a link there): below it go the log, the CA files, the package database
// and the uploads.
#pragma once

#include <string>

class EnvPreferencesC;

// p_Path when it is safe to use: made 0700 when missing, or an existing
// directory (not a link) owned by the effective user that neither group nor
// others may write. Otherwise the folder an earlier run made in its place
// (p_Path + ".XXXXXX", still a folder of the effective user's alone; the
// first by name), so that every run uses the same one (p_Reused then set),
// else a fresh mkdtemp(p_Path + ".XXXXXX") folder; p_Path itself when even
// that cannot be made, and, with nothing made, when the folder holding it
// fails the folder rule (PathTrust.h): whoever writes there judges p_Path
// again.
std::string env_SafeDataFolder(const std::string& p_Path, bool* p_Reused = nullptr);

// env_SafeDataFolder("/var/tmp/corvane"), decided once per process.
const std::string& env_FallbackDataFolder();

// What env_FallbackDataFolder decided in the standard folder's place.
struct env_FallbackNoteT {
    std::string m_Standard;  // "/var/tmp/corvane"; empty when that is the folder used
    std::string m_Why;       // "it is a folder of user 'ann' (uid 1001)"
    std::string m_Used;      // the folder used instead
    bool m_Reused = false;   // an earlier run made it
};
env_FallbackNoteT env_FallbackDataFolderNote();

// What the defaults name without making anything: the folder
// env_FallbackDataFolder decided, "/var/tmp/corvane" before that. A run
// that goes on makes it with env_FallbackDataFolder (a run that ends at its
// command line makes nothing).
std::string env_FallbackDataFolderName();

// Once the run goes on: when p_Prefs's CommonAppDataFolder is the fallback
// as the defaults name it, the fallback is made (env_FallbackDataFolder) and
// the folder decided replaces the name where it differs.
void env_MakeFallbackDataFolder(EnvPreferencesC& p_Prefs);
