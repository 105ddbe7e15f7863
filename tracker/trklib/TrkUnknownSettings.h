// The sections and settings of the configuration file that nothing reads: a
// misspelt section drops every setting in it, a misspelt name is ignored.
// Each is named in one WARNING, with the known name nearest to it.
#pragma once

#include <string>
#include <vector>

class PrefsC;

struct TrkUnknownSettingT {
    std::string m_Section;  // as the file spells it
    std::string m_Key;      // empty for a section
    std::string m_Nearest;  // the known name meant, or empty
};

// What the file's sections (named below the company key, "Software\Corvane
// Corp") hold that the configuration does not know, in the file's order.
// p_OS names the system's subkey of the tracker, p_Policy the policy key's
// path below the company key (empty when it lies elsewhere).
std::vector<TrkUnknownSettingT> TrkFindUnknownSettings(PrefsC& p_File, const std::string& p_OS,
                                                       const std::string& p_Policy);

// Reads p_File (judged as the store judges it) and gives one WARNING (in
// the log and on the terminal) for each unknown section or setting;
// nothing when the file is missing or refused (the start-up said so).
void TrkWarnUnknownSettings(const std::string& p_File);
