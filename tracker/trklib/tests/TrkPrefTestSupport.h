// The preference tests' fixture: a fresh environment made the current task
// context's, values read back as std::string, and the calling thread's error
// buffer emptied and read.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/string/api/StringArrayC.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkPreferencesC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace trktest {

inline std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Writes the text, forced; a list preference gets its ";"-separated
// elements as a whole list.
inline void setText(TrkPreferencesC& p_Prefs, const char* p_Name, const std::string& p_Text) {
    const env_EnvOptsC option = p_Prefs.GetOption(u8(p_Name));
    if (!option.IsSet(env_EnvOptsC::values_multi)) {
        p_Prefs.AddValue(option, u8(p_Text.c_str()), 1);
        return;
    }
    StringArrayC values;
    size_t from = 0;
    for (size_t at; (at = p_Text.find(';', from)) != std::string::npos; from = at + 1) {
        values.add(u8(p_Text.substr(from, at - from).c_str()));
    }
    values.add(u8(p_Text.substr(from).c_str()));
    p_Prefs.AddValue(option, &values, 1);
}

// A fresh environment made the current task context's for the object's life
// (the context keeps its copy until the next one is set).
struct PrefEnvT {
    PrefEnvT() { SXContextC::Current().SetEnv(m_env); }

    std::string get(const char* p_Name) { return bytes(TrkPreferencesC().GetValue(u8(p_Name), 1)); }
    std::string raw(const char* p_Name) { return bytes(TrkPreferencesC().GetValue(u8(p_Name), 0)); }
    std::vector<std::string> values(const char* p_Name) {
        TrkPreferencesC prefs;
        const env_EnvOptsC option = prefs.GetOption(u8(p_Name));
        if (prefs.Exists(option) && !option.IsSet(env_EnvOptsC::values_multi)) return {raw(p_Name)};
        return list(option);
    }
    std::vector<std::string> list(const env_EnvOptsC& p_Option) {
        TrkPreferencesC prefs;
        std::vector<std::string> out;
        if (!prefs.Exists(p_Option)) return out;
        StringArrayC* all = prefs.GetMultiValue(p_Option, 1);
        for (size_t i = 0; i < all->size(); ++i) out.push_back(bytes((*all)[i]));
        delete all;
        return out;
    }

    env_EnvironmentC m_env;
};

// Sends the process's log to a file of its own in the current environment
// for the object's life (the manager is made afresh before and after).
class LogCaptureT {
  public:
    LogCaptureT() {
        log_LogManagerC::ReleaseInstance(1);
        TrkPreferencesC prefs;
        const std::pair<const char*, std::string> settings[] = {
            {"LogFile", m_dir.file("test.log")}, {"LogModules", "default"}, {"LogLevel", "A-z"},
            {"LogFlags", "0"}};
        for (const auto& kv : settings) prefs.AddValue(u8(kv.first), u8(kv.second.c_str()), 1);
    }
    ~LogCaptureT() { log_LogManagerC::ReleaseInstance(1); }
    LogCaptureT(const LogCaptureT&) = delete;
    LogCaptureT& operator=(const LogCaptureT&) = delete;
    std::string text() const { return cmntest::readFile(m_dir.file("test.log")); }

  private:
    cmntest::TempDirT m_dir;
};

// Empties the calling thread's error buffer; text() gives the messages
// recorded since, one per line.
class ErrorBufferT {
  public:
    ErrorBufferT() { getErrBuf(2)->reset(); }
    ~ErrorBufferT() { getErrBuf(2)->reset(); }
    std::string text() const {
        ErrBufI* buf = getErrBuf(2);
        std::string out;
        for (size_t i = 0; i < buf->count(); ++i) {
            if (!out.empty()) out += '\n';
            out += bytes(buf->get(i)->message());
        }
        return out;
    }
    std::vector<long> codes() const {
        ErrBufI* buf = getErrBuf(2);
        std::vector<long> out;
        for (size_t i = 0; i < buf->count(); ++i) out.push_back(static_cast<long>(buf->get(i)->error()));
        return out;
    }
};

}  // namespace trktest
