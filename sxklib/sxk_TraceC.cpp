/*
 * Reads a task's trace settings, opens its trace file and writes masked text to it. The
 * constructor and Reset both go through ReadSettings, which opens the file before it parses the
 * flags, so that a parse error can be written there. GetTrace makes the object on first use and
 * leaves it in the task.
 */
#include "sxklib/sxk_TraceC.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

#include "common/cmnlib/CmnOwnFile.h"
#include "common/cmnlib/task/TaskC.h"
#include "common/cmnlib/task/TaskPrefs.h"
#include "common/netlib/NetTraceMask.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/Sys8C.h"

namespace {

char* copyText(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// The trace file is replaced, never followed through a link, and made
// readable by its owner only: it may hold transfer details. Only a regular
// file of the running user is taken (see CmnOpenOwnFile).
FILE* openTraceFile(const char* name) {
    const int fd = CmnOpenOwnFile(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600, false);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "w");
    // A failed fdopen leaves the descriptor open and still ours; after success, fclose closes it.
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace

sxk_TraceC::sxk_TraceC()
    : IndentedTraceC(0), m_sArgs(nullptr), m_sFileName(nullptr), m_pfTraceFile(nullptr) {
    ReadSettings();
}

sxk_TraceC::~sxk_TraceC() { CleanObject(); }

const char* sxk_TraceC::GetVar(const char* name) {
    if (name == nullptr) return nullptr;
    std::string key = std::string("SX") + name;
    // toupper is undefined for negative values other than EOF, hence the unsigned char.
    // "TraceFile" ends as "SXTRACEFILE".
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return GetPrefStr(key.c_str(), "Environment");
}

// Overwrites the file name and the stream without releasing them, so an object already set up
// needs CleanObject first, as in Reset.
void sxk_TraceC::ReadSettings() {
    m_sFileName = copyText(GetVar("TraceFile"));
    if (m_sFileName != nullptr) m_pfTraceFile = openTraceFile(m_sFileName);
    ParseTrace(GetVar("Trace"));
}

void sxk_TraceC::ParseTrace(const char* text) {
    delete[] m_sArgs;
    m_sArgs = copyText(text);
    if (!TrcParseArgs(m_sArgs, true)) {
        Output("%s \"%s\"\n", "Error initializing trace flags",
               m_sArgs != nullptr ? m_sArgs : "<NULL>");
    }
}

void sxk_TraceC::Output(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VaOutput(format, args);
    va_end(args);
}

void sxk_TraceC::VaOutput(const char* format, va_list args) {
    if (m_pfTraceFile == nullptr || format == nullptr) return;
    const StringC fmt(format, StringC::CC_SYS8);
    va_list copy;
    // Formatting uses up a va_list, so it works on a copy and the caller's list is not consumed.
    va_copy(copy, args);
    ArgListC arguments = StringC::formatArgs(fmt, copy);
    va_end(copy);
    Sys8C text(StringC::format(fmt, arguments));
    // Network trace lines may carry URLs with passwords, Authorization
    // headers or FTP PASS commands.
    const std::string shown = MaskCredentials(text.value(), text.bytes());
    std::fwrite(shown.data(), 1, shown.size(), m_pfTraceFile);
    // Pushes the text out of the stdio buffer at once, so it is not lost if the process ends
    // abruptly.
    std::fflush(m_pfTraceFile);
}

// Each pointer is nulled once released, so a repeated call finds nothing left to free.
void sxk_TraceC::CleanObject() {
    delete[] m_sArgs;
    m_sArgs = nullptr;
    delete[] m_sFileName;
    m_sFileName = nullptr;
    if (m_pfTraceFile != nullptr) std::fclose(m_pfTraceFile);
    m_pfTraceFile = nullptr;
}

void sxk_TraceC::Reset() {
    CleanObject();
    ReadSettings();
}

sxk_TraceC* sxk_TraceC::GetTrace() {
    TaskC* task = TaskC::CurrentTask();
    if (task->GetDevTrcFlgs() == nullptr) InitSXTrcFlgs(task);
    return dynamic_cast<sxk_TraceC*>(task->GetDevTrcFlgs());
}

BooleanT InitSXTrcFlgs(TaskC* task) {
    // Flags already in the task stay, whatever their kind, which is why GetTrace needs a
    // dynamic_cast.
    if (task != nullptr && task->DevTrcFlgs_p == nullptr) task->DevTrcFlgs_p = new sxk_TraceC();
    return true;
}
