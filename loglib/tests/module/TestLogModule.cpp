// A logging module for the tests: appends one line per call to the file
// named by LOG_TEST_MODULE_OUT. SxlLog writes the set, number, severity,
// text, level, sub-level, the original text and the first argument read
// as a string from its own copy of the raw list. With
// LOG_TEST_MODULE_LEVEL set, SxlLogPreferedLogLevel answers it ("null"
// answers null).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "loglib/SxlLogModule.h"

namespace {

void append(const char* p_Line) {
    const char* path = getenv("LOG_TEST_MODULE_OUT");
    if (path == nullptr) {
        return;
    }
    FILE* out = fopen(path, "a");
    if (out != nullptr) {
        fprintf(out, "%s\n", p_Line);
        fclose(out);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SxlLogInitialize() { append("init"); }

extern "C" __attribute__((visibility("default"))) void SxlLogFinalize() { append("fini"); }

extern "C" __attribute__((visibility("default"))) char* SxlLogPreferedLogLevel(const char* p_Configured) {
    static char answer[64];
    const char* level = getenv("LOG_TEST_MODULE_LEVEL");
    char line[128];
    snprintf(line, sizeof line, "level %s", p_Configured != nullptr ? p_Configured : "(null)");
    append(line);
    if (level == nullptr) {
        return const_cast<char*>(p_Configured);
    }
    if (strcmp(level, "null") == 0) {
        return nullptr;
    }
    snprintf(answer, sizeof answer, "%s", level);
    return answer;
}

extern "C" __attribute__((visibility("default"))) void SxlLog(SxlLogMsgCatSetNum p_Set,
                                                              SxlLogMsgCatMsgNum p_Msg,
                                                              SxlLogMsgSeverityE p_Severity,
                                                              const char* p_Text,
                                                              SxlLogHeaderDataT* p_Header,
                                                              SxlLogRawDataT* p_Raw) {
    // Reads the list directly: the logger hands each module its own copy.
    const char* first = va_arg(p_Raw->m_Paramaters, const char*);
    char line[1024];
    snprintf(line, sizeof line, "log %llu %llu %d [%s] %c%d orig=[%s] arg=[%s] time=%d",
             static_cast<unsigned long long>(p_Set), static_cast<unsigned long long>(p_Msg),
             static_cast<int>(p_Severity), p_Text != nullptr ? p_Text : "(null)", p_Header->m_LogLevel,
             p_Header->m_LogSubLevel, p_Raw->m_OriginalMsgP, first != nullptr ? first : "(null)",
             p_Header->m_TimeP != nullptr ? 1 : 0);
    append(line);
}
