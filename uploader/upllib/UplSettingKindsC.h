// UplSettingKindsC: the boolean and number settings an upload reads
// (those of [Corvane\Common] and the built-in network ones) whose value is
// not of their kind. Each such setting gets one WARNING naming it, its value
// and the value taken, which is its default; the default is then what every
// reader of the upload sees, so that the line says what the upload does.
#pragma once

#include <utility>
#include <vector>

#include "common/string/api/StringC.h"

class EnvPreferencesC;

class UplSettingKindsC {
public:
    // Logs the settings of p_Prefs' environment that are not of their kind
    // and sets each to its default there, over a fixed value too.
    explicit UplSettingKindsC(EnvPreferencesC& p_Prefs);
    // Puts each such setting back as it was written.
    ~UplSettingKindsC();
    UplSettingKindsC(const UplSettingKindsC&) = delete;
    UplSettingKindsC& operator=(const UplSettingKindsC&) = delete;

private:
    EnvPreferencesC& m_Prefs;
    std::vector<std::pair<StringC, StringC>> m_Written;  // name, value as written
};
