// The local upload directory of an upload type and rule, read from the
// current task context's environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/netlib/HTTPTarget.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/StringText.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

using testsupport::recordedCodes;
using testsupport::s;
using testsupport::str;

// The directories are set in an environment of the test's own, and the fixture's error buffer
// shows which code a refusal recorded.
class UploadDirectoryTest : public testsupport::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        SXContextC::Current().SetEnv(m_env);
        set("MachineUploadDirectory", "/var/up/machine");
        set("UserUploadDirectory", "/var/up/user");
    }
    void set(const char* name, const char* value) {
        EnvPreferencesC().AddValue(s(name), s(value), 1);
    }
    // Returns the path only, so a refused rule reads as ""; the tests of failures look at the
    // recorded codes as well.
    std::string dir(const char* type, const char* rule) {
        StringC t = s(type), r = s(rule);
        return str(UplUploaderC::GetUploadDirectory(t, r).getPath());
    }
    env_EnvironmentC m_env;
};

TEST_F(UploadDirectoryTest, TypeAndRuleChooseTheFolder) {
    set("Base", "/var/up");
    set("MachineUploadDirectory", "$(Base)/machine");
    struct Case {
        const char* type;
        const char* rule;
        const char* expected;
    };
    // The first part of a rule names the server and the last the file; what lies between becomes
    // the folder below the type's directory. In "srv/a\b\name.sxi", srv and name.sxi drop out and
    // a\b is appended as a/b. An empty type counts as Machine, any other word as User, and two
    // dots inside a name are allowed.
    const std::vector<Case> cases = {
        {"", "x.sxi", "/var/up/machine"},
        {"Machine", "x.sxi", "/var/up/machine"},
        {"MACHINE", "x.sxi", "/var/up/machine"},
        {"User", "x.sxi", "/var/up/user"},
        {"Anything", "", "/var/up/user"},
        {"", "$(ServerLocation)/Inventories/x.sxi", "/var/up/machine/Inventories"},
        {"", "/Inventories/name.sxi", "/var/up/machine/Inventories"},
        {"", "srv/a\\b\\name.sxi", "/var/up/machine/a/b"},
        {"", "srv/name.sxi", "/var/up/machine"},
        {"User", "srv/In..ventories/x..sxi", "/var/up/user/In..ventories"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, dir(c.type, c.rule)) << c.type << " " << c.rule;
    }
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(UploadDirectoryTest, UploadDirectoryServesBothTypes) {
    set("UploadDirectory", "/srv/outbox");
    // Takes precedence over both specific directories, which SetUp has set.
    EXPECT_EQ("/srv/outbox", dir("Machine", "x"));
    EXPECT_EQ("/srv/outbox/In", dir("User", "a/In/x"));
}

TEST_F(UploadDirectoryTest, RuleLeavingTheDirectoryIsRefused) {
    // After the server part is dropped these leave a folder that climbs out ("..", "In/../.."),
    // one that starts at the root ("/etc" with either slash), or no usable file name ("" and
    // "..").
    for (const char* rule : {"srv/../x.sxi", "srv/In/../../x.sxi", "srv//etc/x.sxi",
                             "srv/\\etc\\x.sxi", "srv/", "srv/In/.."}) {
        // Emptied for each rule, so that the comparison below sees exactly one code, that of this
        // rule.
        getErrBuf(2)->reset();
        EXPECT_EQ("", dir("", rule)) << rule;
        EXPECT_EQ(std::vector<ErrorT>{c_errUplBadRuleFolder}, recordedCodes()) << rule;
    }
}

// A name is sent as written: a rule holding a control byte is refused with
// words, the byte shown as '?'.
TEST_F(UploadDirectoryTest, RuleWithAControlCharacterIsRefused) {
    const struct {
        const char* m_rule;
        const char* m_shown;
    } cases[] = {
        {"$(ServerLocation)/Inventories/a\tb.sxi", "$(ServerLocation)/Inventories/a?b.sxi"},
        {"srv/In\x7f/x.sxi", "srv/In?/x.sxi"},
        {"x\r\n.sxi", "x??.sxi"},
    };
    for (const auto& c : cases) {
        getErrBuf(2)->reset();
        EXPECT_EQ("", dir("", c.m_rule)) << c.m_shown;
        EXPECT_EQ(std::vector<ErrorT>{c_errHttpTargetControl}, recordedCodes()) << c.m_shown;
        EXPECT_EQ(std::string("The upload rule '") + c.m_shown +
                      "' holds a control character: no name with one is sent",
                  testsupport::lastText());
    }
}

TEST_F(UploadDirectoryTest, MissingDirectoryIsAFailureNotTheWorkingDirectory) {
    set("UserUploadDirectory", "");
    // The machine's directory is still set, so this also shows that a User upload does not fall
    // back to it.
    StringC type = s("User"), rule = s("srv/In/x.sxi");
    const FileNameC name = UplUploaderC::GetUploadDirectory(type, rule);
    EXPECT_FALSE(name.isValid());
    // With an empty base, the rule's "In" alone would be a relative path and end up below the
    // working directory.
    EXPECT_FALSE(name.isAbsolute());
    EXPECT_EQ(std::vector<ErrorT>{c_errUplNoUploadDirectory}, recordedCodes());
}

}  // namespace
