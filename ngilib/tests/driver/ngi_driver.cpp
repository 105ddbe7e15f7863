// ngi_driver LOGFILE REQUEST ...: runs requests on a manager made of the
// base interactions, logging to LOGFILE.
//   query ALLOWED DEFAULT   asks "Go on?" under "Driver"; prints answer=N
//   flush CODE [HEADING]    records CODE as an error, flushes the error
//                           buffer; prints type=T heading=H
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "ngilib/tests/BaseManager.h"
#include "sxklib/SXContextC.h"

namespace {

// Records the heading of what the base reports.
class FlushingInformT : public ngi_InformInteractionI {
public:
    using ngi_InformInteractionI::ngi_InformInteractionI;
    // Notes the heading and then passes every argument on unchanged, so the base still does the
    // reporting.
    void Report(ngi_InformT p_nType, long p_nCode, const ngi_OutputStringC* p_poText,
                const ngi_OutputStringC* p_poHeading, int p_nFlags, const char* p_sURL,
                const ngi_HelpDataI* p_poHelp, const ngi_OutputStringC* p_poResponse) override {
        // The text is copied, so main can read it after FlushErrorBuffer has returned. A missing
        // heading or a null text becomes the empty string, which printf can print.
        m_sHeading = p_poHeading != nullptr && p_poHeading->GetText() != nullptr ? p_poHeading->GetText() : "";
        ngi_InformInteractionI::Report(p_nType, p_nCode, p_poText, p_poHeading, p_nFlags, p_sURL, p_poHelp,
                                       p_poResponse);
    }
    std::string m_sHeading;
};

// The name is converted as CC_ASCII but the value as CC_SYS8, since a value such as the log file's
// path comes from the command line.
void setVariable(env_EnvironmentC& p_oEnv, const char* p_sName, const char* p_sValue) {
    p_oEnv.Get(env_EnvOptsC(StringC(p_sName, StringC::CC_ASCII), 0)).Set(StringC(p_sValue, StringC::CC_SYS8));
}

// The text goes to stderr, which keeps stdout for the result lines. The 2 becomes the exit status.
int usage() {
    std::fprintf(stderr,
                 "usage: ngi_driver LOGFILE query ALLOWED DEFAULT | flush CODE [HEADING]\n");
    return 2;
}

// Base 0 lets the prefix choose the number system: "16", "0x10" and "020" all give 16. p_bOk is
// false when no digit was read or when text is left over, as in "" or "12x".
long number(const char* p_sText, bool& p_bOk) {
    char* end = nullptr;
    const long value = std::strtol(p_sText, &end, 0);
    p_bOk = end != p_sText && *end == '\0';
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    // Both requests need at least a log file, a request word and one argument. This check also
    // makes argv[1] to argv[3] readable below.
    if (argc < 4) {
        return usage();
    }
    // Static, so the environment outlives main's locals, the manager among them.
    static env_EnvironmentC s_env;
    setVariable(s_env, "LogFile", argv[1]);
    setVariable(s_env, "LogModules", "default");
    setVariable(s_env, "LogLevel", "A-z");
    setVariable(s_env, "LogFlags", "0");
    // The log settings go into the current context before the manager and its log object are
    // built.
    SXContextC::Current().SetEnv(s_env);

    ngitest::BaseManagerT manager;
    const std::string request = argv[2];
    bool ok = true;
    if (request == "query" && argc == 5) {
        // number() overwrites its flag on each call. With one shared flag, a good DEFAULT would
        // hide a bad ALLOWED.
        bool okDefault = true;
        const long allowed = number(argv[3], ok);
        const long defaultAnswer = number(argv[4], okDefault);
        if (!ok || !okDefault) return usage();
        ngi_OutputStringC text("Go on?");
        ngi_OutputStringC heading("Driver");
        const int answer = manager.m_oQuery.AskQuestion(static_cast<int>(allowed), static_cast<int>(defaultAnswer),
                                                        &text, &heading, nullptr, nullptr, nullptr);
        std::printf("answer=%d\n", answer);
        return 0;
    }
    if (request == "flush" && (argc == 4 || argc == 5)) {
        const long code = number(argv[3], ok);
        if (!ok) return usage();
        // The code is cut to 32 bits before it becomes an ErrorT, so -1 turns into 4294967295. The
        // error has to be recorded before the flush below.
        Error(static_cast<ErrorT>(static_cast<uint32_t>(code)), "\001\001e\001Driver error");
        FlushingInformT inform(&manager.m_oStrings, &manager.m_oLog);
        ngi_OutputStringC heading(argc == 5 ? argv[4] : "");
        // Without HEADING a null pointer is passed, not the empty text object. What is printed is
        // the heading that reached Report.
        const int type = inform.FlushErrorBuffer(argc == 5 ? &heading : nullptr, 0, nullptr, nullptr, nullptr);
        std::printf("type=%d heading=%s\n", type, inform.m_sHeading.c_str());
        return 0;
    }
    return usage();
}
