// The child's environment block, built from tables of cases.
#include <gtest/gtest.h>

#include "common/file/tests/FileTestUtil.h"
#include "common/process/ProcessEnvBlock.h"
#include "common/string/api/StringArrayC.h"

namespace {

struct EnvCaseT {
    const char* m_what;
    std::vector<const char*> m_inherited;
    bool m_hasEntries;
    std::vector<std::string> m_entries;
    bool m_augment;
    std::vector<std::string> m_expected;
    std::vector<std::string> m_dropped;
};

TEST(ProcessEnvBlock, Cases) {
    const EnvCaseT cases[] = {
        {"inherited unchanged", {"A=1", "B=2"}, false, {}, false, {"A=1", "B=2"}, {}},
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
        std::vector<const char*> inherited = c.m_inherited;
        inherited.push_back(nullptr);
        StringArrayC entries;
        for (const std::string& e : c.m_entries) entries.add(filetest::s(e));
        std::vector<std::string> dropped;
        std::vector<std::string> env = BuildChildEnvironment(
            inherited.data(), c.m_hasEntries ? &entries : nullptr, c.m_augment, &dropped);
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

}  // namespace
