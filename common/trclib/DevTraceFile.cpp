// The trace file: its name, its opening and its header.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/cmnlib/CmnOwnFile.h"
#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/CmnSys.h"
#include "common/cmnlib/assert.h"
#include "common/cmnlib/task/PrefInfo.h"
#include "common/cmnlib/task/TaskPrefs.h"
#include "common/error/api/Error.h"
#include "common/ptglib/ComposeName.h"
#include "common/string/api/Sys8C.h"
#include "common/trclib/DevTrace.h"
#include "common/trclib/DevTraceState.h"
#include "common/trclib/ProductText.h"

namespace {

const ErrorT c_errTraceFileOpen = 0xE0A303EF;
const char* const c_textTraceFileOpen = "\001\001e\001Failed to open trace file";

// The variables and preferences the header lists.
const char* const c_headerVariables[] = {"SXTRACE"};

const char* orUnknown(const char* text) {
    return text != nullptr && *text != '\0' ? text : "<unknown>";
}

// The program runs as root: no link is followed and a new file is private.
FILE* openNamedFile(const char* name) {
    const int fd = CmnOpenOwnFile(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600, false);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "w");
    if (file == nullptr) close(fd);
    return file;
}

void writeHostLine() {
    char host[65];
    if (gethostname(host, sizeof(host)) != 0) {
        strcpy(host, "<unknown>");
    }
    host[64] = '\0';
    const time_t now = time(nullptr);
    char when[64];
    if (ctime_r(&now, when) == nullptr) strcpy(when, "<unknown>\n");
    DevTrcOut("Trace generated on %s on %s", host, when);
}

void writeApplicationLine() {
    char full_app_name[4096];
    if (ComposeName("", orUnknown(GetErrAppName()), full_app_name) == nullptr) {
        CMN_ASSERT_MSG(false, "strlen(full_app_name) + 1 <= sar(full_app_name)");
        strcpy(full_app_name, "<unknown>");
    }
    DevTrcOut("Application: %s\n", full_app_name);
}

void writeHeader() {
    Sys8C ident(ProductInfo(IT_LongIdent));
    Sys8C platform(ProductInfo(IT_Platform));
    DevTrcOut("%s for %s trace file\n", ident.value(), platform.value());
    writeHostLine();
    DevTrcOut("User ID = %ld, Group ID = %ld\n", static_cast<long>(getuid()),
              static_cast<long>(getgid()));
    writeApplicationLine();
    DevTrcOut("Preferences directory: %s\n", orUnknown(GetUserPrefsPath()));
    DevTrcOut("Working directory: %s\n", orUnknown(GetPWDPath()));
    DevTrcOut("Environment:\n");
    bool any = false;
    for (const char* name : c_headerVariables) {
        const char* value = AccessEnv(name);
        if (value == nullptr) continue;
        DevTrcOut("\t%s=%s\n", name, value);
        any = true;
    }
    if (!any) DevTrcOut("\t(none)\n");
    // The header's preference list is empty.
    DevTrcOut("Preferences:\n");
    DevTrcOut("\t(none)\n");
    DevTrcOut("\n");
}

}  // namespace

DevTraceStateT& devTraceState() {
    static DevTraceStateT* state = new DevTraceStateT;
    return *state;
}

CountingLatchC& trcMutex() {
    static CountingLatchC* latch = new CountingLatchC;
    return *latch;
}

CountingLatchC& outputMutex() {
    static CountingLatchC* latch = new CountingLatchC;
    return *latch;
}

FILE* openTraceFile(DevTraceStateT& s) {
    if (s.TrcFile_p != nullptr) return s.TrcFile_p;
    s.time_trace_ = AccessEnv("SXTRACETIME") != nullptr;
    if (s.time_trace_ && GetTimeOfDay(&s.start_time) != 0) s.start_time = {0, 0};
    s.last_was_eol_ = true;
    const char* name = GetTrcFileName();
    FILE* file = nullptr;
    if (*name != '\0') {
        file = openNamedFile(name);
    } else {
        fflush(stdout);
        file = stdout;
    }
    if (file == nullptr) {
        if (!s.make_trace_file_failed) {
            s.make_trace_file_failed = true;
            Sys8C text(getL10NMessage(c_errTraceFileOpen, c_textTraceFileOpen));
            Output("%s\n", text.value());
        }
        return nullptr;
    }
    setbuf(file, nullptr);
    s.TrcFile_p = file;
    writeHeader();
    return file;
}

FILE* GetTrcFile() {
    TrcLockC lock(trcMutex());
    return openTraceFile(devTraceState());
}

const char* GetTrcFileName() {
    TrcLockC lock(trcMutex());
    DevTraceStateT& s = devTraceState();
    if (s.TrcFileName_p == nullptr) {
        const char* env = AccessEnv("SXTRACEFILE");
        s.TrcFileName_p = StrDup(env != nullptr ? env : "");
    }
    return s.TrcFileName_p;
}

void TrcFile(const char* name) {
    TrcLockC lock(trcMutex());
    DevTraceStateT& s = devTraceState();
    if (s.TrcFile_p != nullptr && s.TrcFile_p != stdout) fclose(s.TrcFile_p);
    s.TrcFile_p = nullptr;
    delete[] s.TrcFileName_p;
    s.TrcFileName_p = StrDup(name != nullptr ? name : "");
    s.make_trace_file_failed = false;
}
