// Shared pieces of the package cache tests: a folder per process and test,
// file helpers, a task environment of their own, the log read back, and
// descriptions written from a table.
#pragma once

#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "common/testsupport/ErrBufFixture.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "lodlib/lod_Text.h"
#include "lodlib/tests/LodSemaphores.h"
#include "sxklib/SXContextC.h"

namespace lodtest {

inline StringC u8(const std::string& s) { return lod_Text(s); }
inline std::string bytes(const StringC& s) { return lod_Utf8(s); }

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The output of a shell-free command line run through popen (the tools
// are fixed programs with quoted file arguments); its exit status in status.
inline std::string run(const std::string& command, int* status = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while (pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int rc = pipe != nullptr ? pclose(pipe) : -1;
    if (status != nullptr) *status = rc;
    return out;
}

// A description with the name, version, title and optional extra content.
inline std::string osdText(const std::string& name, const std::string& version,
                           const std::string& title, const std::string& extra = "") {
    std::string attrs = "NAME=\"" + name + "\" VERSION=\"" + version + "\"";
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n"
           "  <!ELEMENT SOFTPKG (TITLE?, Corvane:Property*)>\n"
           "  <!ATTLIST SOFTPKG NAME CDATA #IMPLIED VERSION CDATA #IMPLIED"
           " SELFPATCH CDATA #IMPLIED>\n"
           "  <!ELEMENT TITLE (#PCDATA)>\n"
           "  <!ELEMENT Corvane:Property (#PCDATA)>\n"
           "  <!ATTLIST Corvane:Property NAME CDATA #REQUIRED>\n]>\n"
           "<SOFTPKG " + attrs + "><TITLE>" + title + "</TITLE>" + extra + "</SOFTPKG>\n";
}

// A fresh folder per test, an environment of its own set on the current
// task context, and a log file read back through log().
class LodFixture : public testsupport::ErrBufFixture {
public:
    void SetUp() override {
        ErrBufFixture::SetUp();
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_Dir = (std::filesystem::path(testing::TempDir()) /
                 ("lod." + std::to_string(getpid()) + "." + info->name()))
                    .string();
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        m_Log = m_Dir + "/test.log";
        log_LogManagerC::ReleaseInstance(true);
        // The context keeps a copy: the variables are set on that copy.
        SXContextC::Current().SetEnv(m_Env);
        set("LogFile", m_Log);
        set("LogModules", "default");
        set("LogLevel", "A-z");
        set("LogFlags", "0");
        SXContextC::Current().SetStateFlags(0);
    }
    void TearDown() override {
        removeSemaphores();
        log_LogManagerC::ReleaseInstance(true);
        SXContextC::Current().SetEnv(base());
        SXContextC::Current().SetStateFlags(SXContextC::s_StateAll);
        std::filesystem::remove_all(m_Dir);
        ErrBufFixture::TearDown();
    }
    static env_EnvironmentC& base() {
        static env_EnvironmentC* env = new env_EnvironmentC();
        return *env;
    }
    void set(const char* name, const std::string& value, unsigned long options = 0) {
        SxlEnvParamI& param = env().Get(env_EnvOptsC(u8(name), 0));
        param.Set(u8(value));
        if (options != 0) param.GetOpts().Set(options, 1);
    }
    void removeSemaphores() { removeSemaphoresBelow(m_Dir); }
    static env_EnvironmentI& env() { return SXContextC::Current().GetEnv(); }
    std::string path(const std::string& relative) const { return m_Dir + "/" + relative; }
    // What the log holds so far (the manager is released to flush it).
    std::string log() {
        log_LogManagerC::ReleaseInstance(true);
        return readFile(m_Log);
    }

    env_EnvironmentC m_Env;
    std::string m_Dir;
    std::string m_Log;
};

}  // namespace lodtest
