// TrkSettingKindsC: the boolean and number settings the run reads whose
// value is not of their kind. Such a value takes the reader's default (a
// boolean) or what its digits give (a number); one WARNING per setting names
// the setting, its value and the value taken. The settings the checks fail
// on (Recurse, Upload and the others) are named by the checks instead.
#pragma once

#include <string>
#include <vector>

#include "envlib/EnvPreferencesC.h"
#include "envlib/env_EnvOptsC.h"

// The default of GenerationMax, which its reader takes as a number.
constexpr long long c_trkGenerationMaxDefault = 9;

class TrkSettingKindsC {
public:
    // The settings' values as the sources left them, before the derived
    // values replace any (Difference is rewritten from what it was).
    explicit TrkSettingKindsC(EnvPreferencesC& p_Prefs);

    // One WARNING line for each setting found.
    void Log() const;

private:
    struct FindingT {
        std::string m_Name;
        std::string m_Value;
        std::string m_Taken;
        bool m_Number;
    };

    void checkBoolean(EnvPreferencesC& p_Prefs, const env_EnvOptsC& p_Option, bool p_Default);
    // p_Default: what a value without digits takes (a mask takes none).
    void checkNumber(EnvPreferencesC& p_Prefs, const env_EnvOptsC& p_Option, int p_Radix, bool p_Mask,
                     long long p_Default);

    std::vector<FindingT> m_Findings;
};
