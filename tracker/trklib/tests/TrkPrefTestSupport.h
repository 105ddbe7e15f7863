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
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkPreferencesC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace trktest {

inline std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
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
