// The engine tests' fixture: a configuration store of the test's own (the
// machine and user hives in INI files), a fresh task environment, the log in
// a file, and helpers to write upload locations and rules.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfVarLatch.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/ddtlib/IntervalC.h"
#include "common/ddtlib/YMDTimeC.h"
#include "common/error/api/ErrBufI.h"
#include "common/testsupport/StringText.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_EnvironmentC.h"
#include "lkilib/tests/ServerManagerReset.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"
#include "uploader/upllib/UplUploaderC.h"

namespace upltest {

using testsupport::s;
using testsupport::str;

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How often part stands in text.
inline size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// One upload location of the configuration.
struct LocationT {
    explicit LocationT(const std::string& p_Name) : name(p_Name) {}
    std::string name;
    std::string protocol = "http";
    std::string host = "127.0.0.1";
    int port = 0;
    std::string directory = "/up";
    std::string priority;
    std::string user;
    std::string password;
};

// The configuration's values are cached for 5 s: each test moves the caches'
// clock 6 s further on, so that its own configuration is read afresh and
// not what an earlier test of the same process had read.
inline IntervalC& confClockAhead() {
    static IntervalC s_ahead;
    return s_ahead;
}
inline YMDTimeC confClock() {
    YMDTimeC now = YMDTimeC::now(false);
    now += confClockAhead();
    return now;
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        getErrBuf(2)->reset();
        lkitest::forgetServerManagers();
        confClockAhead() += IntervalC(6 * c_ticksPerSecond);
        ConfVarSetClock(&confClock);
        SXContextC::Current().SetEnv(m_env);
        log_LogManagerC::ReleaseInstance(1);
        set("LogFile", file("upload.log"));
        set("LogModules", "default");
        set("LogLevel", "A-z");
        set("LogFlags", "0");
        set("NetworkSense", "False");
        set("MachineUploadDirectory", file("up"));
        mkdir(file("up").c_str(), 0700);
        mkdir(file("up/Inventories").c_str(), 0700);
        attach("HKEY_CURRENT_USER", "");
    }
    void TearDown() override {
        log_LogManagerC::ReleaseInstance(1);
        getErrBuf(2)->reset();
        ConfVarSetClock(nullptr);
    }

    std::string file(const std::string& name) const { return m_dir.file(name); }
    void set(const char* name, const std::string& value) {
        EnvPreferencesC().AddValue(s(name), s(value), 1);
    }
    std::string get(const char* name) { return str(EnvPreferencesC().GetValue(s(name), 1)); }
    std::string log() const { return cmntest::readFile(file("upload.log")); }
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(cmntest::writeFile(file(name), text)) << name;
    }
    bool exists(const std::string& name) const {
        struct stat st;
        return lstat(file(name).c_str(), &st) == 0;
    }

    // The machine hive's "Software\Corvane Corp": the locations and the
    // rules, attached before the test's first upload.
    void configure(const std::vector<LocationT>& locations, const std::string& rules,
                   const std::string& product = "") {
        std::ostringstream ini;
        ini << "[Corvane]\n" << product;
        for (const LocationT& l : locations) {
            ini << "[Corvane\\Common\\UploadSettings\\" << l.name << "]\nProtocol=" << l.protocol
                << "\nHost=" << l.host << "\nPort=" << (l.port != 0 ? std::to_string(l.port) : "")
                << "\nDirectory=" << l.directory << "\nPriority=" << l.priority << "\nUser=" << l.user
                << "\nPassword=" << l.password << "\n";
        }
        ini << "[Corvane\\Common\\Rules]\n" << rules;
        attach("HKEY_LOCAL_MACHINE", ini.str());
    }
    void attach(const char* hive, const std::string& text) {
        const std::string path = file(std::string(hive) + ".ini");
        ASSERT_TRUE(cmntest::writeFile(path, text));
        ASSERT_EQ(getConfiguration(1)->registry()->AddIniFile(s(path), s(hive), s("Software\\Corvane Corp")),
                  0);
    }

    ErrorT upload() {
        UplUploaderC uploader;
        return uploader.Upload();
    }

    cmntest::TempDirT m_dir;
    env_EnvironmentC m_env;
};

}  // namespace upltest
