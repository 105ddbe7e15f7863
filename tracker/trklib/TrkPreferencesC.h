// TrkPreferencesC: the tracker's view of its configuration, a typed facade
// over the current task context's environment. It knows the tracker's fixed
// vocabulary of preference names, writes the built-in defaults before any
// source is read and the derived values after all of them, runs the loading
// chain (defaults, configuration keys, command line, derived values, checks)
// and validates the few values the tracker depends on.
//
// Every reader constructs one (cheap) and reads through the c_ constants;
// all of them share one environment, so a value written by one is seen by
// all. The slot order is part of the binary contract with plug-ins.
#pragma once

#include <ctime>

#include "common/error/api/ErrorTypes.h"
#include "envlib/EnvPreferencesC.h"
#include "tracker/trklib/TrkPreferenceNames.h"

class TrkPreferencesC : public EnvPreferencesC {
  public:
#define TRK_DECLARE_PREFERENCE(member, key, bits) static const env_EnvOptsC c_##member;
    TRK_PREFERENCE_NAMES(TRK_DECLARE_PREFERENCE)
#undef TRK_DECLARE_PREFERENCE

    // The two inventory types, "Machine" and "User".
    static const StringC c_MachineInventory;
    static const StringC c_UserInventory;
    // "UserGeneration": the value of the inventory agent's key that keeps
    // the user inventory's Generation; the machine inventory's is
    // "Generation". Each inventory type counts its own generations.
    static const StringC c_UserGeneration;
    // Whether p_Type names the user inventory (ignoring case).
    static bool IsUserType(const StringC& p_Type);
    // The 94 names GetOption knows, null-ended.
    static const env_EnvOptsC* const c_EnvironmentList[];

    // Bound to the current task context's environment.
    TrkPreferencesC();
    ~TrkPreferencesC() override;

    // The list's record of the name (its key text and bits), matched ignoring
    // case; any other name as written, one text.
    env_EnvOptsC GetOption(StringC p_Option) override;

    // The whole chain; 0 or the first failure (the checks report the last
    // failed check).
    virtual ErrorT LoadPreferences(int argc, char** argv);
    // The built-in defaults, written before any source; 0.
    virtual ErrorT PreLoadDefaultPreferences();
    // The values derived from all sources; 0.
    virtual ErrorT PostLoadDefaultPreferences();
    // Nothing here; 0.
    virtual ErrorT LoadRegistryPreferences();
    // Options "-o Name[=Value]" and "-t Type"; 0xE0BD0109 for any other,
    // and for "-o" or "-t" without a value (recorded as 0xE0BD010F).
    virtual ErrorT LoadCommandPreferences(int argc, char** argv);
    // Nothing here; 0.
    virtual ErrorT LoadXMLPreferences();
    // Runs every check, each failure recorded and said on the terminal
    // (nothing is logged: a run whose checks fail writes nothing); 0 or the
    // code of the last one that failed.
    virtual ErrorT CheckPreferences();
    // Once the checks passed and before anything is written: makes the
    // folders the defaults name (nothing here).
    virtual void MakeDefaultFolders();
    // After the checks, with the log open: ProgressDepth repaired (logged)
    // and the wildcard elements of IncludeDirectory and
    // EmbedFileContentDirectory expanded.
    void CompletePreferences();
    // Replaces the list's wildcard elements by the directories they match.
    virtual void ExpandWildCardDirectories(env_EnvOptsC p_Option);

    // 32 hexadecimal digits, either case.
    static BooleanT IsMD5(StringC p_Text);
    // A URL whose protocol is exactly "file" or "ftp".
    static BooleanT IsFileURL(StringC p_Text);
    static BooleanT IsFTPURL(StringC p_Text);
    // Empty, or True, False, Yes or No in any case.
    static BooleanT IsBoolean(StringC p_Text);

    // The run's date and time (DateTime, in DateTimeFormat, local time):
    // the second p_Second, taken once the run holds its data folder's lock.
    // A DateTime the configuration or the command line gave stays.
    void SetRunTime(time_t p_Second);
    // The run makes a full inventory whatever Difference asked (before the
    // Generation is derived again).
    static void AskFull() { s_DifferenceAsked = 0; }

  protected:
    // Derives Generation and Difference: the next generation number when a
    // delta was asked for and the number is below GenerationMax, else no
    // delta. Reads the stored texts.
    void DeriveGeneration();
    // Generation as the sources gave it, before DeriveGeneration.
    static StringC& GenerationAsLoaded();
    // Whether the command line named Generation.
    static BooleanT s_GenerationOnCommandLine;
    // Difference as the sources gave it, before DeriveGeneration.
    static BooleanT s_DifferenceAsked;
    // Whether DateTime is the loading's own (no source gave one).
    static BooleanT s_DateTimeDerived;

  private:
    static void noteGenerationOption(const StringC& p_Name);
};
