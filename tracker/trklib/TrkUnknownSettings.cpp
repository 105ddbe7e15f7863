/*
 * Compares the names in a configuration file with those the tracker knows and warns of the rest.
 * TrkWarnUnknownSettings opens and loads the file, works out the system name and the policy path,
 * and passes them to TrkFindUnknownSettings, which only collects. Each finding then goes to the
 * log and to the terminal with the same text. An empty key in a finding marks a whole section, and
 * that choice runs through both functions.
 */
#include "tracker/trklib/TrkUnknownSettings.h"

#include <strings.h>

#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/PrefsC.h"
#include "common/file/TrustedFileC.h"
#include "common/osilib/OSInfoC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "loglib/log_LogManagerC.h"
#include "tracker/trklib/TrkPreferenceMessages.h"
#include "tracker/trklib/TrkSettingNames.h"
#include "tracker/trklib/TrkTerminalLine.h"

namespace {

// The copy is made before the temporary Sys8C, which value() may point into, is destroyed.
std::string text(const StringC& p_Text) { return Sys8C(p_Text).value(); }

// The company key below the hive: the product key's parent.
std::string companyKey() {
    // "Software\A\B" gives "Software\A". Without a backslash rfind gives npos, and the whole text
    // is kept.
    const std::string product = text(EnvMSWPreferencesC::s_CorvaneRoot);
    return product.substr(0, product.rfind('\\'));
}

// The policy key's path below the company key, when it lies there.
std::string policyBelow(const std::string& p_Base) {
    const std::string policy =
        text(EnvMSWPreferencesC::GetProductAlternateSubKey(EnvMSWPreferencesC::s_Root, EnvMSWPreferencesC::s_AllUsers));
    // The length test comes first: it makes the index p_Base.size() valid and leaves at least one
    // character after the separator. With the base "Software\A", the policy "software\a\P" gives
    // "P", as case is ignored, while "Software\AB\P" fails because a 'B' stands where the
    // backslash must be.
    if (policy.size() <= p_Base.size() + 1 || strncasecmp(policy.c_str(), p_Base.c_str(), p_Base.size()) != 0 ||
        policy[p_Base.size()] != '\\') {
        return std::string();
    }
    return policy.substr(p_Base.size() + 1);
}

}  // namespace

std::vector<TrkUnknownSettingT> TrkFindUnknownSettings(PrefsC& p_File, const std::string& p_OS,
                                                       const std::string& p_Policy) {
    std::vector<TrkUnknownSettingT> found;
    // The names are copied first: the key listing may reuse their storage.
    std::vector<std::string> sections;
    char** names = p_File.GetSectNames();
    for (size_t i = 0; names != nullptr && names[i] != nullptr; ++i) sections.push_back(names[i]);
    for (const std::string& section : sections) {
        const trknames::SectionKindE kind = trknames::SectionKind(section, p_OS, p_Policy);
        if (kind == trknames::UNKNOWN_SECTION) {
            // An unknown section is reported once, with an empty key; its settings are not looked
            // at, since there is no known list to hold them against.
            found.push_back({section, std::string(), trknames::NearestSection(section, p_OS)});
            continue;
        }
        // In a section of this kind any key is accepted.
        if (kind == trknames::FREE) continue;
        char** keys = p_File.GetKeys(section.c_str());
        for (size_t k = 0; keys != nullptr && keys[k] != nullptr; ++k) {
            const std::string key = keys[k];
            // An empty key is passed over, as in a finding it would read as an unknown section.
            if (!key.empty() && !trknames::KnownKey(kind, section, key)) {
                found.push_back({section, key, trknames::NearestKey(kind, section, key)});
            }
        }
    }
    return found;
}

// The terminal hears each too: a misspelt name is a setting silently
// without effect otherwise.
void TrkWarnUnknownSettings(const std::string& p_File) {
    if (p_File.empty()) return;
    TrustedFileC file;
    // A missing file need not fail Open in this mode, so Exists is asked as well.
    if (!file.Open(p_File, TrustedFileC::MAY_BE_MISSING) || !file.Exists()) return;
    PrefsC prefs;
    {
        // A file that does not read gives nothing to name.
        AutoRollbackErrorCheckpointC rollback;
        // The checkpoint's block ends with the load, so errors recorded by the later steps are
        // outside it.
        if (!prefs.LoadDescriptor(file.File(), p_File.c_str(), false, false)) return;
    }
    const std::string os = text(OSInfoC::Current()->getOSString());
    log_LogManagerI& log = log_LogManagerC::Instance();
    for (const TrkUnknownSettingT& f : TrkFindUnknownSettings(prefs, os, policyBelow(companyKey()))) {
        if (f.m_Key.empty()) {
            // The hint is a named string because Log takes its characters by pointer. Without a
            // near name it is empty, and the message still gets its last argument.
            const std::string hint = f.m_Nearest.empty() ? "" : " (is [" + f.m_Nearest + "] meant?)";
            log.Log('G', 0, trkmsg::c_msgUnknownSection, trkmsg::c_txtUnknownSection, p_File.c_str(),
                    f.m_Section.c_str(), hint.c_str());
            TrkTerminalLine(trkmsg::c_txtUnknownSection, p_File, f.m_Section, hint);
        } else {
            // A setting's hint puts the name in quotes, a section's in brackets as the file writes
            // it.
            const std::string hint = f.m_Nearest.empty() ? "" : " (is '" + f.m_Nearest + "' meant?)";
            log.Log('G', 0, trkmsg::c_msgUnknownSetting, trkmsg::c_txtUnknownSetting, p_File.c_str(),
                    f.m_Section.c_str(), f.m_Key.c_str(), hint.c_str());
            TrkTerminalLine(trkmsg::c_txtUnknownSetting, p_File, f.m_Section, f.m_Key, hint);
        }
    }
}
