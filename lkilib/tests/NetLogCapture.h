// Sends the process's log to a file in the current task environment for the
// object's life (the log manager is made afresh before and after).
#pragma once

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/string/api/StringC.h"
#include "envlib/EnvPreferencesC.h"
#include "loglib/log_LogManagerC.h"

namespace lkitest {

// Points the log at p_File for every level.
inline void logTo(const std::string& p_File) {
    log_LogManagerC::ReleaseInstance(1);
    EnvPreferencesC prefs;
    const std::pair<const char*, std::string> settings[] = {
        {"LogFile", p_File}, {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}};
    for (const auto& kv : settings) {
        prefs.AddValue(StringC(kv.first, "utf8"), StringC(kv.second.c_str(), "utf8"), 1);
    }
}

class NetLogCaptureT {
public:
    NetLogCaptureT() { logTo(m_Dir.file("test.log")); }
    ~NetLogCaptureT() { log_LogManagerC::ReleaseInstance(1); }
    NetLogCaptureT(const NetLogCaptureT&) = delete;
    NetLogCaptureT& operator=(const NetLogCaptureT&) = delete;
    std::string text() const { return cmntest::readFile(m_Dir.file("test.log")); }

private:
    cmntest::TempDirT m_Dir;
};

}  // namespace lkitest
