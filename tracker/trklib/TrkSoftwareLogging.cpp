// What the file scan tells the log and the progress line: the rules in
// force at its start, its end, and the directory being searched.
#include <memory>

#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringTokenizerC.h"
#include "sxklib/sxk_FilePathTruncatorC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkSoftwareMessages.h"
#include "tracker/trklib/TrkTrackSoftwareC.h"

namespace {

// Reports the rules a scan will work by, then its end and the directory at hand. The start message
// is logged first, then the table below is walked in order: each row's option is read through
// m_Preferences, turned into one text and logged under the row's own code. An option without a
// value leaves no line. The progress text goes another way, through TrkProgressText instead of
// TrkLog.
typedef TrkPreferencesC P;

// A row owns nothing: it points at a static option of the preferences, and m_List decides whether
// GetMultiValue or GetValue reads it.
struct RuleLineT {
    const env_EnvOptsC* m_Option;
    ErrorT m_Code;
    const char* m_Text;
    bool m_List;  // a list, else one text
};

const RuleLineT c_RuleLines[] = {
    {&P::c_IncludeDirectory, c_msgRuleIncludeDirectory, c_txtRuleIncludeDirectory, true},
    {&P::c_ExcludeDirectory, c_msgRuleExcludeDirectory, c_txtRuleExcludeDirectory, true},
    {&P::c_IncludeMD5, c_msgRuleIncludeMD5, c_txtRuleIncludeMD5, true},
    {&P::c_ExcludeMD5, c_msgRuleExcludeMD5, c_txtRuleExcludeMD5, true},
    {&P::c_IncludeFile, c_msgRuleIncludeFile, c_txtRuleIncludeFile, true},
    {&P::c_ExcludeFile, c_msgRuleExcludeFile, c_txtRuleExcludeFile, true},
    {&P::c_IncludeExtension, c_msgRuleIncludeExtension, c_txtRuleIncludeExtension, true},
    {&P::c_EmbedFileContentExtension, c_msgRuleEmbedExtension, c_txtRuleEmbedExtension, true},
    {&P::c_EmbedFileContentDirectory, c_msgRuleEmbedDirectory, c_txtRuleEmbedDirectory, true},
    {&P::c_ExcludeEmbedFileContentDirectory, c_msgRuleExcludeEmbedDirectory,
     c_txtRuleExcludeEmbedDirectory, true},
    {&P::c_ExcludeExtension, c_msgRuleExcludeExtension, c_txtRuleExcludeExtension, true},
    {&P::c_IncludePermissionsMask, c_msgRuleIncludeMask, c_txtRuleIncludeMask, false},
    {&P::c_ExcludePermissionsMask, c_msgRuleExcludeMask, c_txtRuleExcludeMask, false},
};

}  // namespace

void TrkTrackSoftwareC::LogFileTrackStart() {
    TrkLog(c_msgFilesStarted, c_txtFilesStarted);
    static const StringC separator(";", StringC::CC_ASCII);
    for (const RuleLineT& line : c_RuleLines) {
        StringC text;
        if (line.m_List) {
            // The array is owned here, and a null one counts the same as an empty one.
            std::unique_ptr<StringArrayC> values(m_Preferences.GetMultiValue(*line.m_Option, 1));
            if (!values || values->size() == 0) continue;
            // The entries "/opt" and "/srv" are logged as the one text "/opt;/srv".
            text = StringTokenizerC::Compose(*values, separator);
        } else {
            text = m_Preferences.GetValue(*line.m_Option, 1);
            if (text.isEmpty()) continue;
        }
        TrkLog(line.m_Code, line.m_Text, &text);
    }
}

void TrkTrackSoftwareC::LogFileTrackEnd() { TrkLog(c_msgFilesFinished, c_txtFilesFinished); }

void TrkTrackSoftwareC::OutputProgressText(StringC path) {
    static const StringC parentSuffix("/..", StringC::CC_ASCII);
    // A trailing parent step is dropped: "/usr/lib/.." has 11 characters, so head(8) shows
    // "/usr/lib".
    if (path.length() > 2 && path.endsWith(parentSuffix)) path = path.head(path.length() - 3);
    const char* bytes = path.sys8();
    TrkProgressText(&PathTruncator(), c_msgSearching, c_txtSearching, bytes);
    // The bytes come from sys8 and may be given back only after the progress text has used them.
    path.sys8Release(bytes);
}
