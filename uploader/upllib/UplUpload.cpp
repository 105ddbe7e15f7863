// The whole of one upload, in a pushed copy of the task context.
#include "common/cmnlib/CmnTerminalLine.h"
#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/netlib/FTPPartTag.h"
#include "common/netlib/FTPUploadWay.h"
#include "common/netlib/NetWarning.h"
#include "common/string/api/Sys8C.h"
#include "common/string/api/StringTokenizerC.h"
#include "lkilib/LkiServerManagerC.h"
#include "sxklib/SXContextC.h"
#include "uploader/upllib/UplMessages.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// The task context pushed for one upload, popped on every way out.
class PushedContextT {
public:
    PushedContextT() { SXContextC::Current().Push(); }
    ~PushedContextT() { SXContextC::Current().Pop(); }
    PushedContextT(const PushedContextT&) = delete;
    PushedContextT& operator=(const PushedContextT&) = delete;
};

// m_CurrentPreferences for the life of one Upload().
class CurrentPreferencesT {
public:
    explicit CurrentPreferencesT(EnvPreferencesC* p_Prefs) { UplUploaderC::m_CurrentPreferences = p_Prefs; }
    ~CurrentPreferencesT() { UplUploaderC::m_CurrentPreferences = nullptr; }
    CurrentPreferencesT(const CurrentPreferencesT&) = delete;
    CurrentPreferencesT& operator=(const CurrentPreferencesT&) = delete;
};

// The transfer library's warnings go to the upload log while one upload
// runs (the library may be unloaded after it).
class NetWarningsLoggedT {
public:
    NetWarningsLoggedT() : m_before(NetSetWarningSink(&log)) {}
    ~NetWarningsLoggedT() { NetSetWarningSink(m_before); }
    NetWarningsLoggedT(const NetWarningsLoggedT&) = delete;
    NetWarningsLoggedT& operator=(const NetWarningsLoggedT&) = delete;

private:
    static void log(NetNoteKindT p_Kind, const std::string& p_Text) {
        if (p_Kind == NetNoteWarning || p_Kind == NetNoteShown) {
            uplmsg::Log('N', uplmsg::c_msgNetWarning, uplmsg::c_txtNetWarning, p_Text.c_str());
            // ... and on the terminal, where the run is watched.
            if (p_Kind == NetNoteShown) CmnTerminalLine(uplmsg::c_txtNetWarning, p_Text);
        } else if (p_Kind == NetNoteInfo) {
            uplmsg::Log('N', uplmsg::c_msgNetNote, uplmsg::c_txtNetNote, p_Text.c_str());
        } else {
            uplmsg::Log('N', uplmsg::c_msgNetFailure, uplmsg::c_txtNetFailure, p_Text.c_str());
        }
    }
    NetWarningSinkT m_before;
};

}  // namespace

ErrorT UplUploaderC::Upload() {
    PushedContextT pushed;
    NetWarningsLoggedT warnings;
    EnvPreferencesC prefs;
    EnvPreferencesC rules(&m_Rules);
    CurrentPreferencesT current(&prefs);
    LkiServerManagerI* manager = LkiServerManagerC::UploadInstance();
    NoteFailureCause(std::string());
    // The FTP folders that earlier runs of this installation found to take
    // copies only under their final names.
    const StringC data = prefs.GetValue(ascii("CommonAppDataFolder"), 1);
    ftp_KeepUploadWaysIn(data.isEmpty() ? std::string()
                                        : std::string(Sys8C(data).value()) + "/ftp-final-name-folders");
    // The installation's mark in its FTP temporaries' names.
    ftp_KeepPartTagIn(data.isEmpty() ? std::string() : std::string(Sys8C(data).value()) + "/ftp-temporary-mark");

    if (!prefs.IsEmpty(c_UploadLocation)) {
        // Explicit locations replace the configured ones for the process.
        StringArrayC* urls = StringTokenizerC::Tokenize(prefs.GetValue(c_UploadLocation, 1),
                                                        ascii(";,"), 1, 1);
        manager->ClearServers();
        for (size_t i = 0; i < urls->size(); ++i) manager->AddServer((*urls)[i], (*urls)[i], StringC());
        delete urls;
    }
    if (!prefs.IsEmpty(c_UploadRule) && !prefs.IsEmpty(c_UploadRuleValue)) {
        rules.AddValue(prefs.GetValue(c_UploadRule, 1), prefs.GetValue(c_UploadRuleValue, 0), 1);
    }
    const ErrorT result = prefs.IsEmpty(c_SourceFile) && !prefs.IsEmpty(c_UploadRule)
                              ? UploadRule(prefs, rules)
                              : UploadSource();
    RecordKeptCopies();
    // The caller shows the failure with what ended the last location tried.
    if (failed(result) && !LastFailureCause().empty()) {
        (void)Error(uplmsg::c_msgLastCause, uplmsg::c_txtLastCause, ArgListC() << LastFailureCause().c_str());
    }
    return result;
}
