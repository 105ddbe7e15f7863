#include "loglib/log_LogFileLoggerC.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/CmnOwnFile.h"
#include "common/cmnlib/assert.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileServiceI.h"
#include "common/file/FileStreamC.h"
#include "common/file/PathTrustWalk.h"
#include "common/file/StreamWriterC.h"
#include "envlib/env_Names.h"
#include "loglib/log_LogEntryC.h"
#include "loglib/log_LogManagerC.h"
#include "loglib/log_PathTrust.h"
#include "loglib/log_Preferences.h"
#include "loglib/log_SecureURL.h"

const char log_LogFileLoggerC::m_sDefaultName[] = "default";
const char log_LogFileLoggerC::m_sInvalidFileChars[] = "*?<>|";

namespace {

const ErrorT c_codeTimeFormat = 0xE0010002;
const char c_recTimeFormat[] = "\001\001i\001%%c";
const ErrorT c_codeLine = 0xE0010003;
const char c_recLine[] = "\001\001i\001[%1$s (%2$c, %3$d)] %4$s";

std::string bytesOf(const StringC& p_Text) {
    const UTF8T* bytes = p_Text.utf8();
    std::string out(reinterpret_cast<const char*>(bytes), p_Text.utf8Bytes());
    p_Text.utf8Release(bytes);
    return out;
}

bool usablePath(const std::string& p_Path) {
    return p_Path.find_first_of(log_LogFileLoggerC::m_sInvalidFileChars) == std::string::npos;
}

// The log file opened for appending, kept only when it is a regular file
// with one link owned by the running user (never blocking on a FIFO); -1
// with errno set otherwise, and with p_Why naming the folder or the file at
// fault when they are refused.
int openAppending(const std::string& p_Path, std::string* p_Why) {
    int refused = 0;
    *p_Why = log_LogDirectoryProblem(CmnPathParent(p_Path), &refused);
    if (!p_Why->empty()) {
        *p_Why = "The log is written only where nobody but root or the running user can change its path: " + *p_Why;
        errno = refused;
        return -1;
    }
    std::string problem;
    const int fd = CmnOpenOwnFile(p_Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0640,
                                  false, &problem);
    if (fd < 0 && !problem.empty()) {
        *p_Why = "The log is written only to a regular file of the running user with one name: file '" + p_Path +
                 "' " + problem;
    }
    struct stat st;
    problem = fd >= 0 && fstat(fd, &st) == 0 ? PathTrustWritableBy(fd, st, S_IWOTH) : std::string();
    if (!problem.empty()) {
        *p_Why = "The log is written only to a file that nobody else may write: file '" + p_Path + "' " + problem;
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// The refusal line, and for a refused folder or file a line that says why
// (root would otherwise read only "Permission denied").
void printNotOpened(const std::string& p_Path, int p_Errno, const std::string& p_Why) {
    fprintf(stdout, "Log file '%s' not opened! Error %i: %s\n", p_Path.c_str(), p_Errno,
            strerror(p_Errno));
    if (!p_Why.empty()) {
        fprintf(stdout, "%s\n", p_Why.c_str());
    }
    fflush(stdout);
}

// The errno of the first line this process could not write to its log; 0
// while every line was written.
std::atomic<int>& writeFailure() {
    static std::atomic<int> s_Errno(0);
    return s_Errno;
}

// The errno of the last log this process refused to open (its folder or
// file failed the checks); 0 while none was refused.
std::atomic<int>& openRefusal() {
    static std::atomic<int> s_Errno(0);
    return s_Errno;
}

// Notes a line that could not be written (p_Result as the file stream gave
// it) and says so on the terminal, once: every later line would say it
// again.
void noteNotWritten(const std::string& p_Path, ErrorT p_Result) {
    const U32BitT code = static_cast<U32BitT>(p_Result);
    const int err = (code & 0xFFFF0000u) == 0xE0000000u && (code & 0xFFFFu) != 0 ? static_cast<int>(code & 0xFFFFu)
                                                                                   : EIO;
    int none = 0;
    if (!writeFailure().compare_exchange_strong(none, err)) {
        return;
    }
    fprintf(stdout, "Log file '%s' not written! Error %i: %s\n", p_Path.c_str(), err, strerror(err));
    fflush(stdout);
}

// An oversized log that is removed instead of moved to a refused folder.
void printNotMoved(const std::string& p_Log, const std::string& p_Old, const std::string& p_Why) {
    fprintf(stdout, "Log file '%s' not moved to '%s': %s\n", p_Log.c_str(), p_Old.c_str(), p_Why.c_str());
    fflush(stdout);
}

void appendDecimal(std::string& p_Out, U64BitT p_Value) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, p_Value);
    p_Out.append(digits, r.ptr);
}

// Milliseconds as seconds with three decimals.
void appendSeconds(std::string& p_Out, U64BitT p_Millis) {
    appendDecimal(p_Out, p_Millis / 1000);
    const unsigned rest = static_cast<unsigned>(p_Millis % 1000);
    const char fraction[] = {'.', static_cast<char>('0' + rest / 100),
                             static_cast<char>('0' + rest / 10 % 10), static_cast<char>('0' + rest % 10)};
    p_Out.append(fraction, sizeof fraction);
}

// "{pid: u.mmmU+s.mmmK} " for the flags of the header; "" without flags.
std::string headerBlock(const SxlLogHeaderDataT& p_Header) {
    std::string out;
    if (p_Header.m_Flags == 0) {
        return out;
    }
    out += '{';
    if ((p_Header.m_Flags & c_logFlagPid) != 0) {
        appendDecimal(out, p_Header.m_PID);
    }
    if ((p_Header.m_Flags & c_logFlagCpuTimes) != 0) {
        if ((p_Header.m_Flags & c_logFlagPid) != 0) {
            out += ": ";
        }
        appendSeconds(out, p_Header.m_UserTime);
        out += "U+";
        appendSeconds(out, p_Header.m_KernelTime);
        out += 'K';
    }
    out += "} ";
    return out;
}

}  // namespace

log_LogFileLoggerC::log_LogFileLoggerC() : log_LoggerC(JexStringC(m_sDefaultName)), m_LogFileP(nullptr) {
    RetrieveLogFileName();
    OpenLog();
}

log_LogFileLoggerC::~log_LogFileLoggerC() { CloseLog(); }

StringC log_LogFileLoggerC::GetDefaultLoggerName() { return StringC(m_sDefaultName, "utf8"); }

void log_LogFileLoggerC::RetrieveLogFileName() {
    m_LogFileName = FileNameC(log_GetPreference(c_sLogFile));
}

void log_LogFileLoggerC::OpenLog() {
    CloseLog();
    const StringC oldName = log_GetPreference(c_sLogFileOld);
    const LongLongT limit = log_GetPreference(c_sLogFileSize).asLongLong(nullptr, 0);
    const std::string path = bytesOf(m_LogFileName.getPath());
    if (FileService() == nullptr || !usablePath(path)) {
        return;
    }
    int unmade = 0;
    (void)log_MakeDirectories(CmnPathParent(path), &unmade);
    struct stat st;
    if (limit > 0 && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > limit &&
        usablePath(bytesOf(oldName))) {
        RollOver(oldName);
    }
    std::string why;
    const int fd = openAppending(path, &why);
    if (fd < 0) {
        // A folder that could not be made (a full disk) is the cause, not
        // the file's absence that follows from it.
        const int error = unmade != 0 && errno == ENOENT ? unmade : errno;
        if (unmade != 0 && errno == ENOENT) why = "The folder '" + CmnPathParent(path) + "' could not be made";
        if (!why.empty()) openRefusal() = error != 0 ? error : EACCES;
        printNotOpened(path, error, why);
        return;
    }
    openRefusal() = 0;
    m_LogFileP = new StreamWriterC(new FileStreamC(fd, FMODE_APPEND, FACCESS_WRITE, SHARE_READWRITE),
                                   nullptr, false, true);
    fprintf(stdout, "Log file '%s' opened.\n", path.c_str());
    fflush(stdout);
}

void log_LogFileLoggerC::RollOver(const StringC& p_Old) {
    const std::string log = bytesOf(m_LogFileName.getPath());
    const std::string old = bytesOf(p_Old);
    if (old.empty() || old == log || !log_IsSafeLogDirectory(CmnPathParent(log))) {
        return;
    }
    // Only names are moved: a rename replaces whatever another user put at
    // the old name without following it, and nothing is ever copied.
    const std::string oldDir = CmnPathParent(old);
    log_MakeDirectories(oldDir);
    const std::string why = log_LogDirectoryProblem(oldDir);
    if (!why.empty()) {
        printNotMoved(log, old, why);
    } else if ((unlink(old.c_str()) == 0 || errno == ENOENT) && rename(log.c_str(), old.c_str()) == 0) {
        return;
    }
    // An oversized log is never appended to, even when it could not be moved.
    unlink(log.c_str());
}

void log_LogFileLoggerC::CloseLog() {
    if (m_LogFileP != nullptr) {
        (void)m_LogFileP->close();
        delete m_LogFileP;
        m_LogFileP = nullptr;
    }
}

StringC log_LogFileLoggerC::GetMsgCatString(log_LogManagerC* p_Manager, ErrorT p_Code,
                                            const char* p_Text, ...) {
    va_list args;
    va_start(args, p_Text);
    StringC text;
    {
        log_LogEntryC entry(p_Manager, -1, -1, 0, (p_Code >> 16) & 0xFFF, p_Code & 0xFFFF, p_Text, args);
        entry.Format();
        text = StringC(entry.GetFormattedMessage().c_str(), "utf8");
    }
    va_end(args);
    return text;
}

const std::string& log_LogFileLoggerC::TimeFormat(log_LogManagerC* p_Manager) {
    const void* catalog = p_Manager != nullptr ? p_Manager->GetCatalog() : nullptr;
    if (!m_bTimeFormatKnown || catalog != m_poTimeFormatCatalog) {
        m_sTimeFormat = bytesOf(GetMsgCatString(p_Manager, c_codeTimeFormat, c_recTimeFormat));
        m_poTimeFormatCatalog = catalog;
        m_bTimeFormatKnown = true;
    }
    return m_sTimeFormat;
}

const StringC& log_LogFileLoggerC::LineFormat(log_LogManagerC* p_Manager) {
    const void* catalog = p_Manager != nullptr ? p_Manager->GetCatalog() : nullptr;
    if (!m_bLineFormatKnown || catalog != m_poLineFormatCatalog) {
        ErrSevT sev = ERR_SEV_INFO;
        m_LineFormat = log_LogEntryC::CatalogText(p_Manager, c_codeLine, c_recLine, sev);
        m_poLineFormatCatalog = catalog;
        m_bLineFormatKnown = true;
    }
    return m_LineFormat;
}

void log_LogFileLoggerC::Log(log_LogEntryC* p_Entry) {
    CMN_ASSERT(p_Entry != nullptr);
    if (p_Entry == nullptr || !IsValid()) {
        return;
    }
    log_LogManagerC* manager = p_Entry->GetLogManager();
    const std::string& timeFormat = TimeFormat(manager);
    char timeText[128];
    const SxlLogHeaderDataT& header = *p_Entry->GetHeaderData();
    if (header.m_TimeP == nullptr ||
        strftime(timeText, sizeof timeText, timeFormat.c_str(), header.m_TimeP) == 0) {
        timeText[0] = '\0';
    }
    std::string body = headerBlock(header);
    body += p_Entry->GetFormattedMessage().c_str();
    log_SecureURLBytes(body);
    // The arguments as the default record types them: %1$s, %2$c, %3$d, %4$s.
    StringC line = StringC::format(
        LineFormat(manager),
        ArgList << static_cast<const char*>(timeText)
                << static_cast<int>(static_cast<char>(p_Entry->GetLoggingLevel()))
                << p_Entry->GetLoggingSubLevel() << body.c_str());
    line += static_cast<UCS4T>('\n');
    // A line that cannot be written is the log's failure, not an error of
    // the step that logged it: it leaves nothing in the thread's error
    // buffer, which the step may be walking while it logs.
    ErrorCheckpointC mark;
    const ErrorT written = m_LogFileP->write(line);
    if (failed(written)) {
        mark.rollback();
        noteNotWritten(bytesOf(m_LogFileName.getPath()), written);
    }
}

int log_LogFileLoggerC::WriteFailure() { return writeFailure().load(); }

int log_LogFileLoggerC::OpenRefusal() { return openRefusal().load(); }
