// UplPreferencesC: the loader of the upload preferences. It fills the
// current task environment from built-in defaults, the configuration store,
// a command line in getopt style and derived values, then checks that the
// upload is described: an upload rule, or a source file and a location.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "envlib/EnvPreferencesC.h"
#include "uploader/upllib/UplPreferenceNames.h"

class UplPreferencesC : public EnvPreferencesC {
public:
#define UPL_DECLARE_PREFERENCE(name) static const env_EnvOptsC c_##name;
    UPL_PREFERENCE_NAMES(UPL_DECLARE_PREFERENCE)
#undef UPL_DECLARE_PREFERENCE
    // Not one of the loader's names, but given its default here.
    static const env_EnvOptsC c_TimeoutWait;

    // Over the current task context's environment.
    UplPreferencesC();
    ~UplPreferencesC() override;

    // Slot order, after the base's, is part of the binary contract.
    // The steps in order; 0 when all succeeded, 1 at the first that failed
    // (the later ones do not run).
    virtual ErrorT LoadPreferences(int p_argc, char** p_argv);
    // Attaches the configuration files, applies the environment's built-in
    // defaults and writes the loader's defaults; 0.
    virtual ErrorT PreLoadDefaultPreferences();
    // DateTime when absent, the two upload directories from UploadDirectory,
    // UploadRule "*" when neither a rule nor a location is set; 0.
    virtual ErrorT PostLoadDefaultPreferences();
    // The Common and UploadingAgent branches, machine then user, unless
    // Remote is true; 0.
    virtual ErrorT LoadRegistryPreferences();
    // Options "af:u:r:t:o:"; 0x80000001 for an unknown option or a missing
    // argument.
    virtual ErrorT LoadCommandPreferences(int p_argc, char** p_argv);
    // SourceRemove made a boolean, UploadLocation cleared under a rule; 0
    // with a rule or with both a source file and a location, else 1.
    virtual ErrorT CheckPreferences();
    // The local time now, formatted with the expanded DateTimeFormat.
    virtual StringC GetDateTime();

    // Whether the text is a boolean word (True, Yes, False, No, any case).
    static BooleanT IsBoolean(StringC& p_Value);
};
