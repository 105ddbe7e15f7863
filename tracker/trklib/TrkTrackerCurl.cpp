// The upload by an external curl command, with the pairs of the upload
// credentials file tried in turn. The command runs through the descriptor
// it was judged by and gets its arguments as a vector, never through a
// shell; the user and password reach it on its standard input as a config
// line, never on its command line.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "Packaging/pkglib/PackageUtilC.h"
#include "common/cmnlib/CmnControls.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/CodeFileC.h"
#include "common/file/OutputStreamC.h"
#include "common/process/CommandLineC.h"
#include "common/process/ProcessC.h"
#include "common/reglib/RegKeyC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "seclib/sec_CredentialFileC.h"
#include "seclib/sec_SecretSettingC.h"
#include "seclib/sec_Settings.h"
#include "seclib/sec_Wipe.h"
#include "tracker/trklib/TrkCurlCommand.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/TrkTrackerC.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

std::string sys8(const StringC& s) { return std::string(Sys8C(s).value()); }

// Keeps the first bytes of what the command writes, for the log.
class CappedOutputT : public OutputStreamC {
public:
    explicit CappedOutputT(size_t cap) : m_Cap(cap) {}
    ErrorT write(const U8BitT* buf, FileXferT n) override {
        const size_t room = m_Cap - m_Text.size();
        const size_t take = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
        m_Text.append(reinterpret_cast<const char*>(buf), take);
        return 0;
    }
    ErrorT flush() override { return 0; }
    ErrorT setLength(FileSizeT) override { return 0; }
    std::string m_Text;

private:
    size_t m_Cap;
};

// One curl run; its wait status, or -1 when it could not be started or did
// not end in time.
int runCurl(const TrkCurlCommandT& command, const CodeFileC& program, std::string& output) {
    ProcessC process;
    process.SetProgramFile(program.File());
    StringArrayC argv;
    for (const std::string& a : command.m_Argv) argv.add(StringC(a.c_str(), StringC::CC_SYS8));
    process.SetCommandLine(CommandLineC(argv));
    int feed[2] = {-1, -1};
    if (!command.m_Config.empty()) {
        // The config line is far below a pipe's buffer: written whole
        // before the child starts.
        if (::pipe2(feed, O_CLOEXEC) != 0) return -1;
        const bool written =
            ::write(feed[1], command.m_Config.data(), command.m_Config.size()) ==
            static_cast<ssize_t>(command.m_Config.size());
        ::close(feed[1]);
        if (!written) {
            ::close(feed[0]);
            return -1;
        }
        process.StdIn().Redirect(feed[0]);
    } else {
        process.StdIn().Close();
    }
    CappedOutputT sink(TrkCurlCommandT::c_maxOutput);
    process.StdOut().Redirect(&sink);
    process.StdErr().Redirect(&sink);
    const ErrorT started = process.Create(0);
    if (feed[0] >= 0) ::close(feed[0]);
    if (started != 0) {
        output = "Failed to open pipe.";
        return -1;
    }
    const ErrorT waited = process.Wait(nullptr, nullptr, MillisecondsC(100));
    output = sink.m_Text;
    if (waited != 0 || process.m_Status < 0) return -1;
    return process.m_Status;
}

// Opens in p_File what p_Program (the command's first word) names, made
// its absolute path: a bare name is looked for in the system folders only,
// never through PATH. Empty when it may run; otherwise why not.
std::string openProgram(std::string& p_Program, CodeFileC& p_File) {
    if (p_Program.find('/') == std::string::npos) {
        const StringC found = PackageUtilC::ResolveProgram(StringC(p_Program.c_str(), StringC::CC_SYS8));
        if (found.isEmpty()) {
            return "Program '" + p_Program + "' is not in /usr/sbin, /usr/bin, /sbin or /bin";
        }
        p_Program = sys8(found);
    }
    return p_File.Open(p_Program) ? std::string()
                                  : "Program '" + p_Program + "' not run: " + p_File.Problem();
}

// The names of the upload locations configured as sections below
// [Corvane\Common\UploadSettings], joined by ", "; empty when there are none.
std::string locationSections() {
    const StringC product =
        EnvMSWPreferencesC::GetProductKey(EnvMSWPreferencesC::s_CommonUploadSettings, EnvMSWPreferencesC::s_AllUsers);
    const ssize_t slash = product.find('\\');
    if (slash < 0) return std::string();
    const std::string root = sys8(product.head(static_cast<size_t>(slash)));
    const std::string path = sys8(product.substr(static_cast<size_t>(slash) + 1));
    RegKeyC key(RegKeyC::StringToHKEY(root.c_str()), path.c_str(), ERegView_Actual);
    JexBooleanT exists = false;
    if (key.ExistsKey(&exists).IsError() || !exists) return std::string();
    StringArrayC* names = nullptr;
    (void)key.GetAllKeys(names);
    std::string joined;
    for (size_t i = 0; names != nullptr && i < names->size(); ++i) {
        joined += (joined.empty() ? "" : ", ") + sys8((*names)[i]);
    }
    delete names;
    return joined;
}

// Curl's output for the log on one line: its closing line break dropped,
// every other control character escaped as in any text from outside.
std::string logged(std::string p_Output) {
    while (!p_Output.empty() && (p_Output.back() == '\n' || p_Output.back() == '\r'))
        p_Output.pop_back();
    return CmnEscapeControls(p_Output);
}

// Curl's own exit status from the wait status (a curl ended by a signal
// gives 128 and the signal, as a shell tells it); -1 when it did not run.
int curlExitStatus(int p_Wait) {
    if (p_Wait < 0) return -1;
    if (WIFEXITED(p_Wait)) return WEXITSTATUS(p_Wait);
    return WIFSIGNALED(p_Wait) ? 128 + WTERMSIG(p_Wait) : -1;
}

// The last line of curl's output that is not empty: its error line with
// --show-error ("curl: (7) Failed to connect ...").
std::string lastLine(const std::string& p_Output) {
    std::string text = p_Output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t start = text.find_last_of("\r\n");
    return start == std::string::npos ? text : text.substr(start + 1);
}

// A failed curl upload, in the log and on the terminal: curl's exit status
// and its last line (or why it did not run).
void reportCurlFailure(int p_Status, const std::string& p_Output) {
    const std::string line = logged(lastLine(p_Output));
    if (line != logged(p_Output))
        TrkLog(c_msgCurlOutput, c_txtCurlOutput, logged(p_Output).c_str());
    TrkLog(c_msgCurlFailed, c_txtCurlFailed, p_Status, line.c_str());
    TrkTerminalLine(c_txtCurlFailed, p_Status, line);
}

// The curl upload sends to UploadLocation alone: without it no command
// is run, and the log says why (naming the location sections that only
// the upload library reads, when there are any).
bool haveCurlLocation(const std::string& p_Location) {
    if (!p_Location.empty()) return true;
    const std::string sections = locationSections();
    const std::string why =
        sections.empty()
            ? "UploadLocation is empty: the curl upload (UseCurl=True) has no location to send to"
            : "UploadLocation is empty: the curl upload (UseCurl=True) sends to UploadLocation only, and the upload "
              "locations of [Corvane\\Common\\UploadSettings] (" +
                  sections + ") are used only without UseCurl";
    reportCurlFailure(-1, why);
    return false;
}

}  // namespace

sec_SecretSettingC& TrkTrackerC::defaultKey() { return sec_CredFileDefaultKey(); }

void TrkTrackerC::releaseKeyBuffer() {
    sec_ReleaseText(keyBuffer, m_keyBufferSize);
    keyBuffer = nullptr;
    m_keyBufferSize = 0;
}

char* TrkTrackerC::encryptKey() {
    releaseKeyBuffer();
    keyBuffer = sec_CredentialFileC::KeyText(TrkPrefText(m_Preferences, "UploadCredFileKey"),
                                             m_keyBufferSize);
    return keyBuffer;
}

char* TrkTrackerC::decryptAES(char* block) {
    char* text = sec_CredentialFileC::DecryptBlock(block, encryptKey());
    releaseKeyBuffer();
    return text;
}

JexResultT TrkTrackerC::UploadInventoryCurl(char* filePath, char* fileName) {
    TrkLog(c_msgCurlUploading, c_txtCurlUploading);
    // Without a final file there is nothing to send.
    if (filePath == nullptr || *filePath == '\0') return 0;
    TrkCurlCommandT command;
    command.m_Program = sys8(TrkPrefText(m_Preferences, "UseCurlCommand"));
    command.m_Location = sys8(TrkPrefText(m_Preferences, "UploadLocation"));
    if (!haveCurlLocation(command.m_Location)) return toJexResult(c_errFailure);
    StringArrayC users, passwords;
    const StringC credFile = TrkPrefText(m_Preferences, "UploadCredFile");
    const bool fromFile = !credFile.isEmpty();
    if (fromFile) {
        const std::string path = sys8(credFile);
        TrkLog(c_msgCurlCredLoad, c_txtCurlCredLoad, path.c_str());
        int osError = 0;
        const sec_CredentialFileC::StatusE status = sec_CredentialFileC::Read(
            path.c_str(), [this](char* b) { return decryptAES(b); }, users, passwords, osError);
        if (status == sec_CredentialFileC::NoRecord) {
            TrkLog(c_msgCurlCredEmpty, c_txtCurlCredEmpty);
            return toJexResult(c_errFailure);
        }
        if (status != sec_CredentialFileC::ReadOk) {
            TrkLog(c_msgCurlCredOpen, c_txtCurlCredOpen, path.c_str());
            return toJexResult(c_errFailure);
        }
    }
    const std::string user = sys8(TrkPrefText(m_Preferences, "UploadUser"));
    // The password goes out as written, as the upload library sends it:
    // "$(" in it is no reference.
    const std::string password = sys8(m_Preferences.GetValue(StringC("UploadPassword", StringC::CC_ASCII), 0));
    const unsigned pairs = static_cast<unsigned>(users.size());
    ErrorT result = c_errFailure;
    for (unsigned index = 0;; ++index) {
        std::string refusal;
        bool built = false;
        if (fromFile) {
            TrkLog(c_msgCurlCredTry, c_txtCurlCredTry, index + 1, pairs);
            built = command.Build(filePath, fileName, sys8(users[index]), sys8(passwords[index]),
                                  true, refusal);
        } else {
            built = command.Build(filePath, fileName, user, password, !user.empty(), refusal);
        }
        CodeFileC program;
        if (built) {
            refusal = openProgram(command.m_Argv[0], program);
            built = refusal.empty();
        }
        const std::string url = command.m_Url;
        TrkLog(c_msgCurlOutput, c_txtCurlOutput, logged(url).c_str());
        std::string output;
        const int status = built ? curlExitStatus(runCurl(command, program, output)) : -1;
        if (!built) output = refusal;
        command.WipeConfig();
        if (status == 0) {
            result = 0;
            TrkLog(c_msgCurlOutput, c_txtCurlOutput, logged(output).c_str());
            break;
        }
        if (!fromFile || index + 1 >= pairs) {
            reportCurlFailure(status, output);
            break;
        }
        TrkLog(c_msgCurlFailed, c_txtCurlFailed, status, logged(lastLine(output)).c_str());
    }
    return toJexResult(static_cast<U32BitT>(result));
}
