#include "loglib/log_Preferences.h"

#include "envlib/EnvPreferencesC.h"

StringC log_GetPreference(const StringC& p_Name) {
    // A preference the run does not set stays unset: reading it must not
    // create it in the environment.
    EnvPreferencesC preferences(nullptr);
    if (!preferences.Exists(p_Name)) {
        return StringC();
    }
    return preferences.GetValue(p_Name, 1);
}
