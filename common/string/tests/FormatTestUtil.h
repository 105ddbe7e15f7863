// Test helpers of the formatting tests: a directory of its own per test,
// since format problems are reported to assert.log in the current directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "common/cmnlib/tests/ForkChild.h"

namespace fmttest {

class FormatDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char here[4096];
        ASSERT_NE(nullptr, getcwd(here, sizeof(here)));
        m_back = here;
        ASSERT_EQ(0, chdir(m_dir.path().c_str()));
    }
    void TearDown() override { ASSERT_EQ(0, chdir(m_back.c_str())); }
    bool logged(const char* text) const {
        return cmntest::readFile(m_dir.file("assert.log")).find(text) != std::string::npos;
    }

    cmntest::TempDirT m_dir;
    std::string m_back;
};

}  // namespace fmttest
