// Runs a body in a forked child and reports which assertion texts it logged.
#pragma once

#include <string>

#include "common/cmnlib/tests/ForkChild.h"

namespace conttest {

struct AssertRunT {
    bool exited;
    int code;
    std::string log;  // contents of assert.log
};

// env as for cmntest::runChild ("" ends the process on the first assertion,
// "ASSERT_CONTINUE" lets it go on). The body's return value is the exit code.
template <typename BodyT>
AssertRunT runAsserting(const std::string& env, BodyT body) {
    cmntest::TempDirT dir;
    cmntest::ChildResultT r = cmntest::runChild(dir.path(), env, body);
    return AssertRunT{r.m_exited, r.m_code, cmntest::readFile(dir.file("assert.log"))};
}

inline bool logged(const AssertRunT& run, const std::string& text) {
    return run.log.find("Assertion (" + text + ") failed") != std::string::npos;
}

}  // namespace conttest
