// Helpers of the log tests: a directory of the test's own, the run's
// environment with chosen preferences, and the lines of a file.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/StringText.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"

namespace logtest {

using testsupport::s;
using testsupport::str;
using cmntest::readFile;
using cmntest::writeFile;

// Where test directories are made: below /tmp, so that where the project was
// cloned cannot matter to the checks on the folders above them, unless /tmp
// may not hold running code (noexec); then below the build tree.
inline std::string testRoot() {
    struct statvfs vfs;
    if (statvfs("/tmp", &vfs) == 0 && (vfs.f_flag & ST_NOEXEC) == 0) {
        return "/tmp";
    }
    return LOG_TEST_ROOT;
}

// A fresh directory (mode 0755) below testRoot(), removed with its contents.
class TestDirT {
  public:
    TestDirT() {
        std::string tmpl = testRoot() + "/logtest_XXXXXX";
        const char* made = mkdtemp(&tmpl[0]);
        m_path = made != nullptr ? made : "";
        chmod(m_path.c_str(), 0755);
    }
    ~TestDirT() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TestDirT(const TestDirT&) = delete;
    TestDirT& operator=(const TestDirT&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

typedef std::vector<std::pair<std::string, std::string>> VarsT;

// The run's environment holds exactly p_Vars while the object lives; the
// process-wide manager is released before and after.
class LogEnvT {
  public:
    explicit LogEnvT(const VarsT& p_Vars) : m_names() {
        log_LogManagerC::ReleaseInstance(true);
        for (const auto& var : p_Vars) {
            base().Get(env_EnvOptsC(s(var.first), 0)).Set(s(var.second));
            m_names.push_back(var.first);
        }
        SXContextC::Current().SetEnv(base());
    }
    ~LogEnvT() {
        log_LogManagerC::ReleaseInstance(true);
        for (const std::string& name : m_names) {
            base().Remove(s(name));
        }
        SXContextC::Current().SetEnv(base());
    }
    LogEnvT(const LogEnvT&) = delete;
    LogEnvT& operator=(const LogEnvT&) = delete;

    static env_EnvironmentC& base() {
        static env_EnvironmentC* env = new env_EnvironmentC();
        return *env;
    }

  private:
    std::vector<std::string> m_names;
};

inline std::vector<std::string> lines(const std::string& p_Path) {
    std::vector<std::string> out;
    std::ifstream in(p_Path);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The message part of a log line: what follows "] " after the level.
inline std::string body(const std::string& p_Line) {
    const size_t at = p_Line.find(")] ");
    return at == std::string::npos ? std::string() : p_Line.substr(at + 3);
}

inline const char* const c_recText = "\001\001i\001%1$s";

}  // namespace logtest
