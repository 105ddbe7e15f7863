// TrkFolderSettingsC: the settings that name a folder or a file the run
// writes in or reads from, made absolute against the folder the run started
// in once every source is loaded and before the log opens, so that no step
// (the upload changes its working folder) finds them elsewhere. One that
// starts with '~' is refused: it is removed, and Report records it and says
// it on the terminal (the run then ends writing nothing).
#pragma once

#include <string>
#include <vector>

#include "common/error/api/ErrorTypes.h"
#include "envlib/EnvPreferencesC.h"

class TrkFolderSettingsC {
  public:
    // The log files' built-in places.
    static constexpr const char* c_LogFileDefault = "$(CommonAppDataFolder)/log/tracker.log";
    static constexpr const char* c_LogFileOldDefault = "$(CommonAppDataFolder)/log/tracker.old.log";

    // Makes the named settings of p_Prefs absolute (a value locked as fixed
    // too: the folder stays the same).
    explicit TrkFolderSettingsC(EnvPreferencesC& p_Prefs);
    // Each refusal recorded and said on the terminal. p_Result, or the
    // refusal's code when there was one.
    ErrorT Report(ErrorT p_Result) const;

    // The setting names, folders and files alike.
    static const std::vector<const char*>& Names();

  private:
    struct RefusalT {
        std::string m_Name;
        std::string m_Why;
    };
    std::vector<RefusalT> m_Refusals;
};
