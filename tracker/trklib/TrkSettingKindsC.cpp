/*
 * Compares the text of each listed setting with the kind its reader expects and keeps a finding
 * for every one that does not fit. The constructor runs all the checks, through checkBoolean() and
 * checkNumber(). The findings hold their own copies of the name, the value and the value taken, so
 * Log() can run later without the preferences.
 */
#include "tracker/trklib/TrkSettingKindsC.h"

#include <string>

#include "common/string/api/Sys8C.h"
#include "envlib/env_Conversions.h"
#include "loglib/log_LogManagerC.h"
#include "tracker/trklib/TrkPreferenceMessages.h"
#include "tracker/trklib/TrkPreferencesC.h"

namespace {

typedef TrkPreferencesC P;

// Copies the text before the temporary Sys8C, which may own it, is destroyed.
std::string text(const StringC& p_Text) { return Sys8C(p_Text).value(); }

}  // namespace

TrkSettingKindsC::TrkSettingKindsC(EnvPreferencesC& p_Prefs) {
    // Each with the default its readers take.
    const struct {
        const env_EnvOptsC* m_Option;
        bool m_Default;
    } booleans[] = {
        {&P::c_Difference, false},
        {&P::c_IncrementalDiff, false},
        {&P::c_SkipInventory, false},
        {&P::c_Hardware, false},
        {&P::c_UserHardware, false},
        {&P::c_TrackFilesInUserInventory, false},
        {&P::c_GenerateMD5, false},
        {&P::c_IncludeNetworkDrives, false},
        {&P::c_IncludeExecutables, true},
        {&P::c_PlatformSpecificPackages, false},
        {&P::c_CorvanePackages, false},
        {&P::c_IncludeMachineInventory, false},
        {&P::c_IncludeUserInventory, false},
        {&P::c_Security, false},
        {&P::c_UseGuidAsName, false},
        {&P::c_TamperShield, false},
        {&P::c_UploadCurl, false},
    };
    // The defaults given to the checks are only reported, not applied, so they have to be kept
    // equal to what each setting's reader takes.
    for (const auto& row : booleans) checkBoolean(p_Prefs, *row.m_Option, row.m_Default);
    checkNumber(p_Prefs, P::c_Generation, 0, false, 0);
    checkNumber(p_Prefs, P::c_GenerationMax, 0, false, c_trkGenerationMaxDefault);
    checkNumber(p_Prefs, P::c_MinInventoryInterval, 0, false, 0);
    // Its reader takes 0 (nothing embedded) from a text without digits.
    checkNumber(p_Prefs, P::c_EmbedFileContentMaxSize, 0, false, 0);
    checkNumber(p_Prefs, P::c_IncludePermissionsMask, 8, true, 0);
    checkNumber(p_Prefs, P::c_ExcludePermissionsMask, 8, true, 0);
}

void TrkSettingKindsC::checkBoolean(EnvPreferencesC& p_Prefs, const env_EnvOptsC& p_Option, bool p_Default) {
    const StringC value = p_Prefs.GetValue(p_Option, 1);
    if (TrkPreferencesC::IsBoolean(value)) return;
    m_Findings.push_back({text(p_Option.Name()), text(value), p_Default ? "True" : "False", false});
}

// An empty value passes and gives no finding. Generation is recognised by its address, so a caller
// must pass P::c_Generation itself and not a copy of it.
void TrkSettingKindsC::checkNumber(EnvPreferencesC& p_Prefs, const env_EnvOptsC& p_Option, int p_Radix,
                                   bool p_Mask, long long p_Default) {
    const StringC value = p_Prefs.GetValue(p_Option, 1);
    // After a full inventory Generation holds "Full"; a mask may start
    // with "!" (files that share no bit with it).
    if (value.isEmpty() || (&p_Option == &P::c_Generation && value.equalCI(P::c_Full.Name()))) return;
    // The mask "!022" is tested as "022" in base 8. For a plain number a leading "!" stays and
    // goes to asLong() with the rest.
    const StringC digits = p_Mask && value[0] == '!' ? value.substr(1) : value;
    ErrorT error = 0;
    (void)digits.asLong(&error, p_Radix);
    if (error == 0) return;
    // A mask that does not read is no mask; other readers take the digits,
    // or the default when there are none.
    const long long taken = p_Mask ? 0 : env_FunNumberTakenC()(value, p_Default);
    m_Findings.push_back({text(p_Option.Name()), text(value), std::to_string(taken), true});
}

void TrkSettingKindsC::Log() const {
    log_LogManagerI& log = log_LogManagerC::Instance();
    // Findings come out in the order of the checks, booleans first. Both messages take the same
    // three texts in the same order: name, value, value taken.
    for (const FindingT& f : m_Findings) {
        if (f.m_Number) {
            log.Log('P', 2, trkmsg::c_msgLogNotNumber, trkmsg::c_txtLogNotNumber, f.m_Name.c_str(),
                    f.m_Value.c_str(), f.m_Taken.c_str());
        } else {
            log.Log('P', 2, trkmsg::c_msgLogNotBoolean, trkmsg::c_txtLogNotBoolean, f.m_Name.c_str(),
                    f.m_Value.c_str(), f.m_Taken.c_str());
        }
    }
}
