// PrefInfoC: the application's preference information, taken once when the
// task is initialised: names, version and the user's and working
// directories.
#pragma once

#include <string>

#include "common/ipc/LatchC.h"

class PrefInfoC {
public:
    // app_name from argv[0]; HOME (or "." when unset) and the working
    // directory (empty when unknown) without a trailing '/' other than the
    // root's; version formatted "%d" into 8 bytes (at most 7 characters).
    PrefInfoC(int argc, char** argv, const char* family, int version);
    ~PrefInfoC();
    PrefInfoC(const PrefInfoC&) = delete;
    PrefInfoC& operator=(const PrefInfoC&) = delete;

    // Each reads under the latch; texts are never null and stay valid while
    // the object lives (they do not change once made).
    const char* GetAppName();
    const char* GetUserPrefsPath();
    // The user preference directory as well.
    const char* GetAppPathA();
    const char* GetPWDPath();
    const char* GetVersionStr();
    const char* GetFamilyName();
    const char* GetFamilyNameLC();

    std::string app_name;
    std::string user_prefs_path;
    std::string pwd_path;
    char version_string[8];
    char* family_name;     // owned; null when none was given
    char* family_name_lc;  // owned
    std::string app_path;  // nothing sets it on this platform
    LatchC latch;

private:
    const char* read(const std::string& text);
    const char* read(const char* text);
};

// path without its trailing '/' characters; "/" (or a run of them) stays "/".
std::string StripTrailingSlash(std::string path);
