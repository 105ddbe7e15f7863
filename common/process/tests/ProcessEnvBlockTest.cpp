// The child's environment block, built from tables of cases.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/file/tests/FileTestUtil.h"
#include "common/process/ProcessEnvBlock.h"
#include "common/string/api/StringArrayC.h"

namespace {

struct EnvCaseT {
    const char* m_what;
    std::vector<std::string> m_base;
    bool m_hasEntries;
    std::vector<std::string> m_entries;
    bool m_augment;
    std::vector<std::string> m_expected;
    std::vector<std::string> m_dropped;
};

TEST(ProcessEnvBlock, Cases) {
    const EnvCaseT cases[] = {
        {"the base unchanged", {"A=1", "B=2"}, false, {}, false, {"A=1", "B=2"}, {}},
        {"augment overwrites and appends",
         {"A=1", "LANG=de"},
         true,
         {"LANG=C", "LC_ALL=C"},
         true,
         {"A=1", "LANG=C", "LC_ALL=C"},
         {}},
        {"augment skips entries without a name",
         {"A=1"},
         true,
         {"=x", "noequals", "E="},
         true,
         {"A=1", "E="},
         {}},
        {"replace takes the entries as they are",
         {"A=1"},
         true,
         {"X=9", "odd"},
         false,
         {"X=9", "odd"},
         {}},
        {"secrets are dropped in every mode",
         {"DB_Password=a", "SSH_KEY=b", "HTTP_AUTHENTICATION=c", "PATH=/bin"},
         true,
         {"apikey=d", "KEEP=e"},
         true,
         {"PATH=/bin", "KEEP=e"},
         {"DB_Password", "SSH_KEY", "HTTP_AUTHENTICATION", "apikey"}},
        {"a value that mentions a secret word is kept",
         {"NOTE=password"},
         false,
         {},
         false,
         {"NOTE=password"},
         {}},
    };
    for (const EnvCaseT& c : cases) {
        StringArrayC entries;
        for (const std::string& e : c.m_entries) entries.add(filetest::s(e));
        std::vector<std::string> dropped;
        std::vector<std::string> env = BuildChildEnvironment(
            c.m_base, c.m_hasEntries ? &entries : nullptr, c.m_augment, &dropped);
        EXPECT_EQ(env, c.m_expected) << c.m_what;
        EXPECT_EQ(dropped, c.m_dropped) << c.m_what;
    }
}

TEST(ProcessEnvBlock, SecretNames) {
    for (const char* name :
         {"PASSWORD", "my_passwordfile", "GPG_KEY", "Keyring", "x_Authentication"}) {
        EXPECT_TRUE(IsSecretVariableName(name)) << name;
    }
    for (const char* name : {"PATH", "HOME", "AUTH", "PASS", "KE_Y", "XAUTHORITY"}) {
        EXPECT_FALSE(IsSecretVariableName(name)) << name;
    }
}

// What the C library would read on the run's behalf goes; the run's own
// settings, its temporary folder and HOME stay.
TEST(ProcessEnvBlock, UnsafeCallerVariablesAreDropped) {
    const std::vector<std::string> dropped = {"GCONV_PATH", "LOCPATH", "NLSPATH", "HOSTALIASES",
                                              "LD_PRELOAD", "LD_LIBRARY_PATH", "LD_AUDIT",
                                              "LD_ENVTEST_ANY", "RES_OPTIONS", "TZDIR"};
    const std::vector<std::string> kept = {"CORVANEINI", "TMPDIR", "HOME", "PROC_ENVTEST_OTHER"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const std::vector<std::string>* list : {&dropped, &kept}) {
        for (const std::string& name : *list) {
            const char* had = getenv(name.c_str());
            if (had != nullptr) saved.emplace_back(name, had);
            setenv(name.c_str(), "/nonexistent/env-test", 1);
        }
    }
    DropUnsafeCallerVariables();
    for (const std::string& name : dropped) EXPECT_EQ(nullptr, getenv(name.c_str())) << name;
    for (const std::string& name : kept) EXPECT_NE(nullptr, getenv(name.c_str())) << name;
    for (const std::string& name : kept) unsetenv(name.c_str());
    for (const auto& v : saved) setenv(v.first.c_str(), v.second.c_str(), 1);
}

}  // namespace
