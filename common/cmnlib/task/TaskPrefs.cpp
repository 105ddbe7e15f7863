#include "common/cmnlib/task/TaskPrefs.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "common/cmnlib/task/NPrefsC.h"
#include "common/cmnlib/task/PrefsMessages.h"
#include "common/cmnlib/task/ShBufC.h"
#include "common/cmnlib/task/TaskC.h"
#include "common/containr/ThreadSpecificPointerM.h"

namespace {

// Each thread's copy of the last value AccessEnv took from the preferences;
// deleted when the thread ends. Made on first use and never destroyed.
ThreadSpecificPointerM<ShBufC>& scratchBuffers() {
    static ThreadSpecificPointerM<ShBufC>* buffers =
        new ThreadSpecificPointerM<ShBufC>(&ThreadSpecificPointerM<ShBufC>::DefaultCleanupFunc);
    return *buffers;
}

const char* copyToScratch(const char* value) {
    ShBufC* buf = scratchBuffers().objOrNew();
    const size_t len = strlen(value);
    if (!buf->Reserve(len + 1)) return nullptr;
    memcpy(buf->Buf(), value, len + 1);
    return buf->Buf();
}

// The environment's answer, with the diagnostics of one look-up there.
const char* fromEnvironment(const char* name, NPrefsC* prefs, bool debug) {
    const char* value = getenv(name);
    if (debug) {
        if (value != nullptr) {
            prefs->PrefsDebug(c_prefsValueFound, c_prefsMessages.Record(c_prefsValueFound),
                              ShownPrefValue(name, value), name, "Environment");
        } else {
            prefs->PrefsDebug(c_prefsNoValue, c_prefsMessages.Record(c_prefsNoValue), name);
        }
    }
    return value;
}

}  // namespace

NPrefsC* GetCurrentPrefs() { return TaskC::CurrentTask()->GetPrefs(); }

// Without a task (the inventory program) there is no chain: the
// [Environment] section is the environment alone.
const char* GetPrefStr(const char* key, const char* section) {
    NPrefsC* prefs = GetCurrentPrefs();
    if (prefs != nullptr) return prefs->GetString(section, key, nullptr);
    if (key != nullptr && section != nullptr && strcasecmp(section, "Environment") == 0) {
        return getenv(key);
    }
    return nullptr;
}

BooleanT GetPrefBool(const char* key, BooleanT def, const char* section) {
    NPrefsC* prefs = GetCurrentPrefs();
    return prefs != nullptr ? prefs->GetBool(section, key, def) : def;
}

long GetPrefLong(const char* key, long def, const char* section) {
    NPrefsC* prefs = GetCurrentPrefs();
    return prefs != nullptr ? prefs->GetLong(section, key, def) : def;
}

const char* AccessEnv(const char* name) {
    if (name == nullptr) return nullptr;
    NPrefsC* prefs = GetCurrentPrefs();
    const bool debug = prefs != nullptr && prefs->DebugsKey(name);
    const char* value = fromEnvironment(name, prefs, debug);
    if (value != nullptr) return value;
    if (prefs != nullptr) {
        const char* pref = prefs->GetString("Environment", name, nullptr);
        if (pref != nullptr) return copyToScratch(pref);
    }
    return fromEnvironment(name, prefs, debug);
}
