// TrkSettingNames: what the configuration may hold. The sections are those of
// the client configuration schema (sxconfig) and of the product's
// components, with the upload locations, the rules and the hardware classes
// below them; the settings are the preference names the tracker, the upload
// and the environment read, and the schema's values. Names compare ignoring
// case.
#pragma once

#include <string>
#include <vector>

namespace trknames {

// How the settings of a section are judged.
enum SectionKindE {
    UNKNOWN_SECTION,
    PREFERENCES,  // read into preferences: every key must be a known name
    SCHEMA_KEY,   // the schema's values of that key, and the preference names
    LOCATION,     // an upload or download location's attributes
    FREE,         // names of the section's own (rules, hardware parameters)
    STRUCTURAL,   // a folder of sections; a key there has no reader
};

// The kind of p_Section, a path below the product's company key such as
// "Corvane\Tracker\CurrentVersion" (p_OS names the system's subkey, p_Policy
// the policy key's path below the company key, empty when it lies elsewhere).
SectionKindE SectionKind(const std::string& p_Section, const std::string& p_OS, const std::string& p_Policy);

// Whether p_Key may stand in a section of that kind (a "Fixed" or "Fxd"
// lock of a name counts as the name).
bool KnownKey(SectionKindE p_Kind, const std::string& p_Section, const std::string& p_Key);

// Every setting name the program reads (the preference names, the
// locations' attributes and a hardware class's provider), as written.
std::vector<std::string> KnownSettingNames();

// The known name nearest to p_Name (a few edits away at most), else empty.
std::string NearestKey(SectionKindE p_Kind, const std::string& p_Section, const std::string& p_Key);
std::string NearestSection(const std::string& p_Section, const std::string& p_OS);

// The edits (insert, remove, replace one character, case ignored) that
// turn one text into the other.
size_t EditDistance(const std::string& p_A, const std::string& p_B);

}  // namespace trknames
