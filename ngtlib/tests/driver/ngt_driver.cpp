// ngt_driver LOGFILE MODE REQUEST [ARG...]: runs one request on the manager
// the program would make for MODE (full: the terminal manager; quiet and
// status: the terminal manager wrapped), logging to LOGFILE. Ends with the
// line "answer=N" (for auth and authcheck the result, 0 or 1).
//   ask [FLAGS]        Yes|No|FLAGS, default Yes
//   check              a check-box question; prints checked=
//   radio TEXT         choices TEXT, Yes|Ok|Cancel; prints button=
//   scroll N           N lines of scrollable text
//   table              a two-column table
//   report TYPE [FLAGS]
//   auth | authcheck   credentials; prints user= (and checked=), and echo=
//                      (whether the terminal echoes) when input is a terminal
//   dir PATH           a directory with PATH as the default; prints dir=
//   progress           headings, a status and a progress text
//   interrupt          a question shown in every mode while interrupts run
//                      the cancel action set on the manager's progress
//                      object, which prints "cancelled"
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "ngclib/ngc_InteractionManagerC.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_TableDataC.h"
#include "ngqlib/ngq_InteractionManagerC.h"
#include "ngtlib/ngt_InteractionManagerC.h"
#include "sxklib/SXContextC.h"

namespace {

// The value is passed as CC_SYS8, not CC_ASCII like the name, because the log path comes straight
// from argv and need not be ASCII.
void setVariable(env_EnvironmentC& p_oEnv, const char* p_sName, const char* p_sValue) {
    p_oEnv.Get(env_EnvOptsC(StringC(p_sName, StringC::CC_ASCII), 0)).Set(StringC(p_sValue, StringC::CC_SYS8));
}

// Returns the exit status so that main can return the call itself. The text goes to stderr,
// leaving stdout to the answers.
int usage() {
    std::fprintf(stderr,
                 "usage: ngt_driver LOGFILE full|quiet|status ask [FLAGS] | check | radio TEXT | scroll N | table |"
                 " report TYPE [FLAGS] | auth | authcheck | dir PATH | progress | interrupt\n");
    return 2;
}

// Base 0 lets strtol take 0x40 as hexadecimal and 010 as octal 8. The whole text must be used up:
// "12x" fails because end stops at the x, and "" fails because end never moves. p_nValue is
// written even when the result is false.
bool number(const char* p_sText, long& p_nValue) {
    char* end = nullptr;
    p_nValue = std::strtol(p_sText, &end, 0);
    return end != p_sText && *end == '\0';
}

// The caller owns the result. An unknown mode gives null, which main answers with the usage text.
ngi_InteractionManagerI* makeManager(const std::string& p_sMode) {
    if (p_sMode == "full") return new ngt_InteractionManagerC();
    if (p_sMode == "quiet") return new ngq_InteractionManagerC(new ngt_InteractionManagerC());
    if (p_sMode == "status") return new ngc_InteractionManagerC(new ngt_InteractionManagerC(), 0);
    return nullptr;
}

// The one template argument supplies both the class id for the lookup and the type of the cast, so
// the two cannot disagree. Callers only borrow the object.
template <class KindT>
KindT& kind(ngi_InteractionManagerI& p_oManager) {
    return *static_cast<KindT*>(p_oManager.ObtainObject(KindT::m_nClassId));
}

void cancelled() {
    // The array has 11 bytes with its closing NUL, so sizeof less 1 writes the 10 visible ones. As
    // write bypasses the stdio buffer, this text can come out ahead of printf output still waiting
    // there.
    static const char c_sText[] = "cancelled\n";
    // Runs in the signal handler: write(2) only.
    ssize_t ignored = write(STDOUT_FILENO, c_sText, sizeof c_sText - 1);
    (void)ignored;
}

// Prints nothing when input is a pipe or a file, so a reader of the output must not count on an
// echo= line.
void printEcho() {
    struct termios attributes {};
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &attributes) == 0) {
        std::printf("echo=%d\n", (attributes.c_lflag & ECHO) != 0 ? 1 : 0);
    }
}

int credentials(ngi_InteractionManagerI& p_oManager, bool p_bCheckBox) {
    char user[64] = "";
    char password[64] = "";
    // No argument goes with the %s, so the name comes through unchanged only if it is never used
    // as a printf format.
    const ngi_OutputStringC resource("Server 100%s");
    const ngi_OutputStringC heading("Driver");
    const ngi_OutputStringC label("Remember?");
    BooleanT checked = 0;
    auto& auth = kind<ngi_AuthRequestInteractionI>(p_oManager);
    const BooleanT result =
        p_bCheckBox ? auth.GetAuthorisationWithCheckBox(user, sizeof user, password, sizeof password, checked, &label,
                                                        &resource, &heading)
                    : auth.GetAuthorisation(user, sizeof user, password, sizeof password, &resource, &heading);
    // Read after the request has returned, so it shows the echo state the password prompt left
    // behind.
    printEcho();
    std::printf("user=%s\n", user);
    if (p_bCheckBox) std::printf("checked=%d\n", checked ? 1 : 0);
    // The buffer is not read again, so a plain memset could be optimised away; explicit_bzero is
    // not.
    explicit_bzero(password, sizeof password);
    // Reduced to 0 or 1, since main takes a negative number for a bad request.
    return result ? 1 : 0;
}

// The request's answer; -1 for a bad request.
int run(ngi_InteractionManagerI& p_oManager, const std::string& p_sRequest, int p_nArgs, char** p_asArgs) {
    const ngi_OutputStringC text("Go on?");
    const ngi_OutputStringC heading("Driver");
    long value = 0;
    if (p_sRequest == "ask" && p_nArgs <= 1) {
        if (p_nArgs == 1 && !number(p_asArgs[0], value)) return -1;
        // The given flags are ORed onto 6 and can only add bits: without an argument the value is
        // 6, and "ask 0x40" gives 6 | 64 = 70.
        return kind<ngi_QueryInteractionI>(p_oManager).AskQuestion(6 | static_cast<int>(value), 4, &text, &heading,
                                                                   nullptr, nullptr, nullptr);
    }
    if (p_sRequest == "check" && p_nArgs == 0) {
        BooleanT checked = 0;
        const ngi_OutputStringC label("Remember?");
        const int answer = kind<ngi_QueryInteractionI>(p_oManager).AskCheckboxQuestion(
            6, 4, checked, &text, &heading, &label, nullptr, nullptr, nullptr);
        // Printed here because main adds the answer= line only after run has returned.
        std::printf("checked=%d\n", checked ? 1 : 0);
        return answer;
    }
    if (p_sRequest == "radio" && p_nArgs == 1) {
        const ngi_OutputStringC radio(p_asArgs[0]);
        int button = 0;
        // The buttons are 13 = 8 + 4 + 1 with 8 as the default. The selected choice comes back
        // through button, apart from the returned answer.
        const int answer = kind<ngi_QueryInteractionI>(p_oManager).AskRadioSelectionQuestion(
            13, 8, &text, &heading, nullptr, nullptr, nullptr, &radio, button);
        std::printf("button=%d\n", button);
        return answer;
    }
    // number must come before the range tests, as it fills value. A bad or out-of-range count
    // fails the whole condition and ends at the final -1.
    if (p_sRequest == "scroll" && p_nArgs == 1 && number(p_asArgs[0], value) && value >= 0 && value < 100000) {
        std::string lines;
        for (long i = 1; i <= value; ++i) lines += "line " + std::to_string(i) + (i < value ? "\n" : "");
        const ngi_OutputStringC scroll(lines.c_str());
        return kind<ngi_QueryInteractionI>(p_oManager).AskScrollableTextQuestion(6, 4, &text, &heading, &scroll,
                                                                                 nullptr, nullptr, nullptr);
    }
    if (p_sRequest == "table" && p_nArgs == 0) {
        // The table is made for two columns, so the column indexes below are 0 and 1 and the row
        // carries two texts.
        ngi_TableDataC table(2);
        table.UseHeadings(1);
        table.SetHeading(0, "Name");
        table.SetHeading(1, "Version");
        table.SetColumnWidth(0, 1.0f);
        table.SetColumnWidth(1, 3.0f);
        table.AddRow("zlib", "1.2.13");
        return kind<ngi_QueryInteractionI>(p_oManager).AskTableQuestion(6, 4, table, &text, &heading, nullptr, nullptr,
                                                                        nullptr, nullptr, nullptr, 0);
    }
    if (p_sRequest == "report" && (p_nArgs == 1 || p_nArgs == 2)) {
        long flags = 0;
        // The type is held to 0 to 2 before it is cast to the enum. Flags stay 0 when the second
        // argument is absent.
        if (!number(p_asArgs[0], value) || value < 0 || value > 2 || (p_nArgs == 2 && !number(p_asArgs[1], flags))) {
            return -1;
        }
        const ngi_OutputStringC message("Something happened");
        kind<ngi_InformInteractionI>(p_oManager).Report(static_cast<ngi_InformT>(value), 0, &message, &heading,
                                                        static_cast<int>(flags), nullptr, nullptr, nullptr);
        return 0;
    }
    if ((p_sRequest == "auth" || p_sRequest == "authcheck") && p_nArgs == 0) {
        return credentials(p_oManager, p_sRequest == "authcheck");
    }
    if (p_sRequest == "dir" && p_nArgs == 1) {
        // The buffer carries the default in and the chosen directory out. snprintf cuts a longer
        // argument to 255 characters and its NUL.
        char dir[256] = "";
        std::snprintf(dir, sizeof dir, "%s", p_asArgs[0]);
        const int answer = kind<ngi_FileSystemInteractionI>(p_oManager).SelectDirectory(dir, sizeof dir, &text,
                                                                                        &heading, 6, 4);
        std::printf("dir=%s\n", dir);
        return answer;
    }
    // These calls give no answer, so a fixed 0 is returned and main prints answer=0.
    if (p_sRequest == "progress" && p_nArgs == 0) {
        auto& progress = kind<ngi_ProgressInteractionI>(p_oManager);
        progress.Update(0);
        progress.SetStatusText(ngi_OutputStringC("Scanning packages"));
        progress.Update(1);
        progress.SetProgressText(ngi_OutputStringC("dpkg"));
        progress.Update(1);
        return 0;
    }
    if (p_sRequest == "interrupt" && p_nArgs == 0) {
        // Set before the question is asked, so the action is already in place while the question
        // waits for input.
        kind<ngi_ProgressInteractionI>(p_oManager).SetCancelAction(cancelled);
        // Flagged so that every mode asks it.
        return kind<ngi_QueryInteractionI>(p_oManager).AskQuestion(6 | 64 | 128, 4, &text, &heading, nullptr, nullptr, nullptr);
    }
    // Reached by an unknown request and by a known one with the wrong number of arguments, since
    // the counts are part of the conditions above.
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return usage();
    }
    // Static, so it outlives the manager, which is destroyed when main returns.
    static env_EnvironmentC s_env;
    setVariable(s_env, "LogFile", argv[1]);
    setVariable(s_env, "LogModules", "default");
    setVariable(s_env, "LogLevel", "A-z");
    setVariable(s_env, "LogFlags", "0");
    // The log settings are in place before the manager is made, so they already apply during its
    // construction.
    SXContextC::Current().SetEnv(s_env);

    std::unique_ptr<ngi_InteractionManagerI> manager(makeManager(argv[2]));
    if (manager == nullptr) {
        return usage();
    }
    // Drops the program name, log file, mode and request: "ngt_driver log full scroll 3" has argc
    // 5, so run gets "scroll" and the single argument "3".
    const int answer = run(*manager, argv[3], argc - 4, argv + 4);
    if (answer < 0) {
        return usage();
    }
    std::printf("answer=%d\n", answer);
    return 0;
}
