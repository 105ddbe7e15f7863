// Environment variables as strings, and AccessEnv's order of sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/cmnlib/task/EnvStrings.h"
#include "common/cmnlib/task/TaskC.h"
#include "common/cmnlib/task/TaskPrefs.h"
#include "common/cmnlib/task/tests/TaskTestUtil.h"
#include "common/string/api/Sys8C.h"

namespace {

using tasktest::ChecksC;
using tasktest::inChild;

std::string text(const StringC& s) { return Sys8C(s).value(); }

TEST(EnvStringsTest, GetSetAndUnset) {
    const StringC name("TASKTEST_ENV_VALUE", StringC::CC_SYS8);
    unsetenv("TASKTEST_ENV_VALUE");
    EXPECT_EQ("", text(GetEnv(name)));
    EXPECT_EQ(0, SetEnv(name, StringC("v1", StringC::CC_SYS8)));
    EXPECT_EQ("v1", text(GetEnv(name)));
    EXPECT_EQ(0, SetEnv(name, StringC("v2", StringC::CC_SYS8)));
    EXPECT_STREQ("v2", getenv("TASKTEST_ENV_VALUE"));
    EXPECT_EQ(0, UnSetEnv(name));
    EXPECT_EQ(nullptr, getenv("TASKTEST_ENV_VALUE"));
    EXPECT_EQ(0, UnSetEnv(name));  // removing an unset variable is no failure
}

TEST(EnvStringsTest, RefusalsAreSystemErrors) {
    const ErrorT invalid = 0xE0000000 | EINVAL;
    EXPECT_EQ(invalid, SetEnv(StringC("A=B", StringC::CC_SYS8), StringC("x", StringC::CC_SYS8)));
    EXPECT_EQ(invalid, SetEnv(StringC(), StringC("x", StringC::CC_SYS8)));
    EXPECT_EQ(invalid, UnSetEnv(StringC("A=B", StringC::CC_SYS8)));
}

// A task whose chain is one file in HOME holding [Environment] entries.
void initialiseWithHomeFile(const std::string& home, const std::string& contents) {
    tasktest::putFile(home + "/.toolrc", contents);
    setenv("HOME", home.c_str(), 1);
    unsetenv("VYRPREFSPATH");
    unsetenv("VYRBASE");
    std::string arg0 = "tool";
    char* argv[] = {&arg0[0], nullptr};
    int argc = 1;
    TaskC::Initialise(&argc, argv, "Fam", 1, nullptr, 0);
}

TEST(AccessEnvTest, EnvironmentThenPrefixedThenFilesThenNone) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            tasktest::TempDirT tree;
            initialiseWithHomeFile(tree.path(), "[Environment]\nXA=file-a\nXB=file-b\nXC=file-c\n");
            setenv("XA", "env-a", 1);
            setenv("VYRXB", "env-vyr-b", 1);
            const char* a = AccessEnv("XA");
            c.ok(a == getenv("XA"), "a set variable is the environment's own text");
            c.text("env-vyr-b", AccessEnv("XB"), "then the variable with the VYR prefix");
            const char* from_file = AccessEnv("XC");
            c.text("file-c", from_file, "then the files");
            c.text(nullptr, GetPrefStr("XA", "Other"), "other sections do not ask the environment");
            c.text(nullptr, AccessEnv("XD"), "unknown everywhere");
            c.text(nullptr, AccessEnv(nullptr), "no name");
            // The copy belongs to the calling thread and survives other calls.
            c.text("file-c", from_file, "the copy stays");
            c.text("env-a", GetPrefStr("XA", "Environment"),
                   "GetPrefStr asks the environment first");
            c.text("file-c", GetPrefStr("XC", "Environment"), "GetPrefStr then the files");
        }));
}

TEST(AccessEnvTest, WithoutTaskOnlyTheEnvironmentAnswers) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  setenv("XE", "env-e", 1);
                  unsetenv("XF");
                  setenv("VYRXF", "prefixed", 1);
                  c.ok(AccessEnv("XE") == getenv("XE"), "the environment's text");
                  c.text(nullptr, AccessEnv("XF"), "no prefix without preferences");
                  c.text("env-e", GetPrefStr("XE", "Environment"),
                         "the environment stands for the [Environment] section");
                  c.text(nullptr, GetPrefStr("XE", "Other"), "no other sections");
                  c.eq(7L, GetPrefLong("XE", 7, "Environment"), "GetPrefLong default");
                  c.eq(1, static_cast<int>(GetPrefBool("XE", true, "Environment")),
                       "GetPrefBool default");
                  c.ok(GetCurrentPrefs() == nullptr, "no chain");
              }));
}

}  // namespace
