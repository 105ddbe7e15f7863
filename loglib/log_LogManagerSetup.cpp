// What the log manager reads when it is made: its catalogue path and its
// loggers from LogLevel, LogModules and LogFlags.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/cmnlib/CmnTerminalLine.h"
#include "common/comlib/JexStringC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringTokenizerC.h"
#include "envlib/env_Names.h"
#include "loglib/log_LogDynamicProxyLoggerC.h"
#include "loglib/log_LogFileLoggerC.h"
#include "loglib/log_LogInstanceC.h"
#include "loglib/log_LogManagerC.h"
#include "loglib/log_PathTrust.h"
#include "loglib/log_Preferences.h"
#include "sxklib/SXContextC.h"

namespace {

// Leading decimal digits; none give 0, a value beyond 64 bits the largest.
SxlLogFlagsT leadingNumber(const JexStringC& p_Text) {
    SxlLogFlagsT value = 0;
    for (const char* c = p_Text.c_str(); *c >= '0' && *c <= '9'; ++c) {
        const SxlLogFlagsT digit = static_cast<SxlLogFlagsT>(*c - '0');
        if (value > (~SxlLogFlagsT(0) - digit) / 10) {
            return ~SxlLogFlagsT(0);
        }
        value = value * 10 + digit;
    }
    return value;
}

// The logger of one LogModules entry; p_Refusal says why a module was not
// loaded.
log_LoggerC* makeLogger(const StringC& p_Entry, std::string& p_Refusal) {
    if (p_Entry.equalCI(log_LogFileLoggerC::GetDefaultLoggerName())) {
        return new log_LogFileLoggerC();
    }
    return new log_LogDynamicProxyLoggerC(JexStringC(p_Entry), &p_Refusal);
}

}  // namespace

StringC log_LogManagerC::GetMsgCatPath() {
    if (!SXContextC::Current().HasEnv()) {
        return StringC();
    }
    StringC path = log_GetPreference(c_sLogMsgCatPath);
    if (path.isEmpty()) {
        path = StringC(m_sCatalogNameP, "utf8");
    }
    if (path[0] == '/') {
        return path;
    }
    // Never the working directory: a relative name lies with the program.
    const StringC program = log_GetPreference(c_sProgramPath);
    if (program.isEmpty()) {
        return StringC();
    }
    return program + StringC("/system/", "utf8") + path;
}

void log_LogManagerC::Initialize() {
    if (!SXContextC::Current().HasEnv()) {
        m_LogFlags = 1;
        return;
    }
    const JexStringC level(log_GetPreference(c_sLoggingLevel));
    const StringC modules = log_GetPreference(c_sLogModules);
    const JexStringC flags(log_GetPreference(c_sLogFlags));
    m_LogFlags = flags.isEmpty() ? 1 : leadingNumber(flags);

    std::unique_ptr<StringArrayC> entries(StringTokenizerC::Tokenize(modules, StringC(";", "utf8"), true, true));
    const StringC blanks(" \t\r\n", "utf8");
    std::vector<std::pair<JexStringC, std::string>> refused;
    for (size_t i = 0; i < entries->size(); ++i) {
        const StringC entry = StringTokenizerC::StripWhite((*entries)[i], blanks);
        if (entry.isEmpty()) {
            continue;  // dlopen("") would answer the program itself
        }
        std::string problem;
        log_LogInstanceC* instance = new log_LogInstanceC(makeLogger(entry, problem), level);
        if (!problem.empty()) {
            refused.push_back({JexStringC(entry), problem});
        }
        if (!AddLogInstance(instance)) {
            delete instance;
        }
    }
    // Told once the loggers that were loaded can show it, and on the
    // terminal, where a run without a logger is read.
    for (const auto& r : refused) {
        (void)Log('G', 0, c_logCodeModuleRefused, c_logRecModuleRefused, r.first.c_str(), r.second.c_str());
        CmnTerminalLine(c_logRecModuleRefused, r.first.c_str(), r.second);
    }
}
