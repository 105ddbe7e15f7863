// Helpers of the system-information tests.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/tests/FileTestUtil.h"
#include "common/osilib/OsiReleaseParse.h"

namespace ositest {

using filetest::s;
using filetest::str;

struct FactsT {
    std::string m_id;
    std::string m_description;
    std::string m_release;
    bool operator==(const FactsT& o) const {
        return m_id == o.m_id && m_description == o.m_description && m_release == o.m_release;
    }
};

inline FactsT facts(const OsiDistributionT& d) {
    return {str(d.m_distributorId), str(d.m_description), str(d.m_release)};
}

inline std::ostream& operator<<(std::ostream& out, const FactsT& f) {
    return out << "{" << f.m_id << " | " << f.m_description << " | " << f.m_release << "}";
}

// An executable shell script at path printing output and ending with code.
inline bool fakeProgram(const std::string& path, const std::string& output, int code) {
    std::string script = "#!/bin/sh\ncat <<'END_OF_OUTPUT'\n" + output + "END_OF_OUTPUT\nexit " +
                         std::to_string(code) + "\n";
    return cmntest::writeFile(path, script) && chmod(path.c_str(), 0755) == 0;
}

// Runs the test named filter in a fresh copy of this program, whose kept
// answers are not yet made, with the variables of env set (NAME=value) and
// OSI_TEST_FRESH=1; true when it passed. Tests meant for this skip without
// OSI_TEST_FRESH.
inline bool passesInFreshProcess(const std::string& filter,
                                 const std::vector<std::string>& env = {}) {
    cmntest::TempDirT dir;
    const std::string option = "--gtest_filter=" + filter;
    cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", [&] {
        setenv("OSI_TEST_FRESH", "1", 1);
        for (const std::string& entry : env) {
            size_t eq = entry.find('=');
            setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        }
        execl("/proc/self/exe", "osilib_tests", option.c_str(), static_cast<char*>(nullptr));
        return 99;
    });
    const std::string out = cmntest::readFile(dir.file("stdout"));
    EXPECT_TRUE(result.m_exited && result.m_code == 0) << out;
    return result.m_exited && result.m_code == 0 &&
           out.find("[  PASSED  ] 1 test") != std::string::npos;
}

inline bool fresh() { return std::getenv("OSI_TEST_FRESH") != nullptr; }

}  // namespace ositest
