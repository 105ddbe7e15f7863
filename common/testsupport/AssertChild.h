// Runs a body in a forked child and reports which assertion texts it logged.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"

namespace testsupport {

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

// A body that breaks the invariant whose assertion text it names.
struct BrokenInvariantT {
    const char* text;
    int (*body)();
};

// Each body, run in a child that ends on the first assertion, exits with
// code 1 after logging its text.
template <size_t N>
void expectEachEndsTheProcess(const BrokenInvariantT (&cases)[N]) {
    for (const BrokenInvariantT& c : cases) {
        AssertRunT run = runAsserting("", c.body);
        EXPECT_TRUE(run.exited) << c.text;
        EXPECT_EQ(1, run.code) << c.text;
        EXPECT_TRUE(logged(run, c.text)) << c.text << ": " << run.log;
    }
}

}  // namespace testsupport
