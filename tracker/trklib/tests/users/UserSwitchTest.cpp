// Running commands as other local users with the real su and real users:
// root to a user in a fresh environment, one user to another with the right
// and a wrong password, and the DB2 licence tool of a running instance's
// owner (only of an instance started from an installation).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/HWClass_UnixIBMDB2.h"
#include "tracker/trklib/TrkPreferencesC.h"
#include "tracker/trklib/tests/HWTestSupport.h"
#include "tracker/trklib/tests/TestUsersT.h"

using hwtest::bytes;
using hwtest::command;
using hwtest::u8;
using usertest::TestUserT;

namespace {

#define SKIP_UNLESS_USERS() \
    if (!usertest::canMakeUsers()) GTEST_SKIP() << "needs root, useradd and /bin/su"

std::string prop(const HWInstanceRef& i, const char* name) { return bytes(i->GetProperty(u8(name))); }

// In a forked child: the log of this process goes to p_File.
void logTo(const std::string& p_File) {
    log_LogManagerC::ReleaseInstance(1);
    TrkPreferencesC prefs;
    const std::pair<const char*, std::string> settings[] = {
        {"LogFile", p_File}, {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}};
    for (const auto& kv : settings) prefs.AddValue(u8(kv.first), u8(kv.second.c_str()), 1);
}

// The whole class with the real ps and db2ls from bin first on PATH.
JexResultT db2Inventory(const std::string& p_Bin, HWInstanceArray& p_Out) {
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", (p_Bin + ":" + saved).c_str(), 1);
    hwtest::HeldT<HWClass_UnixIBMDB2> db2;
    const JexResultT result = db2->GetInventory(p_Out, u8("TQM_IBM_DB2"), PropertyMap());
    setenv("PATH", saved.c_str(), 1);
    return result;
}

// The names of NAME=value lines.
std::vector<std::string> namesOf(const StringArrayC& p_Lines) {
    std::vector<std::string> names;
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        const std::string line = bytes(p_Lines[i]);
        names.push_back(line.substr(0, line.find('=')));
    }
    return names;
}

TEST(UserSwitchTest, RootRunsTheCommandAsTheUserInAFreshEnvironment) {
    SKIP_UNLESS_USERS();
    cmntest::TempDirT dir;
    TestUserT user("su", usertest::openFolder(dir, "home"));
    ASSERT_TRUE(user.made());
    StringArrayC out;
    const JexResultT result =
        HWClass_Unix::RunCommandImpersonate(command({"/usr/bin/id", "-un"}), out, u8(user.name().c_str()), u8("x"));
    EXPECT_EQ(0u, result);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(user.name(), bytes(out[0]));

    // The child sees a login's environment, nothing of the agent's: no proxy
    // with its credentials, no product variable, no PATH of root's.
    const std::pair<const char*, const char*> planted[] = {
        {"http_proxy", "http://agent:pr0xy-secret@proxy.example:3128"},
        {"CORVANECONFIGINI", "/etc/corvane-test.ini"},
        {"PATH", "/root/bin:/usr/local/sbin:/usr/sbin:/usr/bin:/sbin:/bin"},
        {"LANG", "C.UTF-8"},
        {"LC_TIME", "C"}};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const auto& kv : planted) {
        const char* old = std::getenv(kv.first);
        saved.emplace_back(kv.first, old != nullptr ? old : std::string("\x01"));
        setenv(kv.first, kv.second, 1);
    }
    out.clear();
    const JexResultT envResult =
        HWClass_Unix::RunCommandImpersonate(command({"/usr/bin/env"}), out, u8(user.name().c_str()), u8("x"));
    for (const auto& kv : saved) {
        if (kv.second == "\x01") {
            unsetenv(kv.first.c_str());
        } else {
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
        }
    }
    ASSERT_EQ(0u, envResult);
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) text += bytes(out[i]) + "\n";
    const std::string expected[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C.UTF-8", "LC_TIME=C",
                                    "HOME=" + user.home(), "USER=" + user.name(), "LOGNAME=" + user.name()};
    for (const std::string& line : expected) {
        EXPECT_NE(std::string::npos, ("\n" + text).find("\n" + line + "\n")) << line << "\n" << text;
    }
    for (const std::string& name : namesOf(out)) {
        EXPECT_TRUE(name == "PATH" || name == "LANG" || name.compare(0, 3, "LC_") == 0 || name == "HOME" ||
                    name == "USER" || name == "LOGNAME" || name == "SHELL" || name == "MAIL" || name == "PWD" ||
                    name == "SHLVL" || name == "_")
            << name << "\n" << text;
    }
    EXPECT_EQ(std::string::npos, text.find("pr0xy-secret")) << text;
}

// One user runs "id -un" as another through su; the child's output is
// the result and the lines.
TEST(UserSwitchTest, OneUserToAnotherWithTheRightAndAWrongPassword) {
    SKIP_UNLESS_USERS();
    cmntest::TempDirT dir;
    TestUserT from("a", usertest::openFolder(dir, "a"), "Fr0m-pw-1");
    TestUserT to("b", usertest::openFolder(dir, "b"), "T0-pw-2x");
    ASSERT_TRUE(from.made() && to.made());
    const std::string work = usertest::openFolder(dir, "work");
    from.own(work);
    struct CaseT {
        const char* name;
        const char* password;
        bool ran;
    } cases[] = {{"right password", "T0-pw-2x", true}, {"wrong password", "wrong-pw", false}};
    for (const CaseT& c : cases) {
        const cmntest::ChildResultT child = cmntest::runChild(work, "", [&] {
            if (!from.become()) return 90;
            StringArrayC out;
            const JexResultT result = HWClass_Unix::RunCommandImpersonate(
                command({"/usr/bin/id", "-un"}), out, u8(to.name().c_str()), u8(c.password));
            for (size_t i = 0; i < out.size(); ++i) std::printf("%s\n", bytes(out[i]).c_str());
            std::fflush(stdout);
            return result == 0 ? 0 : 1;
        });
        const std::string lines = cmntest::readFile(work + "/stdout");
        ASSERT_TRUE(child.m_exited) << c.name;
        if (child.m_code == 1 && c.ran) {
            // su of this system cannot check passwords (no PAM stack).
            GTEST_SKIP() << "su cannot authenticate here: " << cmntest::readFile(work + "/stderr");
        }
        EXPECT_EQ(c.ran ? 0 : 1, child.m_code) << c.name << lines;
        EXPECT_EQ(c.ran ? to.name() + "\n" : "", lines) << c.name;
    }
}

TEST(UserSwitchTest, AsRootTheLicenceToolRunsAsTheOwner) {
    SKIP_UNLESS_USERS();
    using usertest::ToolOwnerE;
    struct CaseT {
        const char* name;
        mode_t mode;
        ToolOwnerE toolOwner;
        bool rootFirst;  // the agent ran it itself first
    } cases[] = {{"the owner's own tool", 0755, ToolOwnerE::c_Owner, false},
                 {"root's tool writable by others", 0777, ToolOwnerE::c_Root, false},
                 {"a trusted tool failing when run by the agent", 0755, ToolOwnerE::c_RootFailingAsRoot, true}};
    for (const CaseT& c : cases) {
        cmntest::TempDirT dir;
        TestUserT owner("db", usertest::openFolder(dir, "home"));
        ASSERT_TRUE(owner.made());
        usertest::db2LicenceTool(owner, c.mode, c.toolOwner);
        hwtest::HeldT<HWClass_UnixIBMDB2> db2;
        HWInstanceArray out;
        db2->ReadOwnerLicences(owner.name(), out);
        const std::string recorded = cmntest::readFile(owner.home() + "/uid");
        ASSERT_EQ(1u, out.size()) << c.name;
        EXPECT_EQ(owner.name() + ":0", bytes(out[0]->GetName()));
        EXPECT_EQ("DB2 Express", prop(out[0], "Product name"));
        EXPECT_EQ("Trial", prop(out[0], "License type"));
        const std::string uid = std::to_string(owner.uid());
        EXPECT_EQ(c.rootFirst ? "0\nargv:-l\n" + uid + "\nargv:-l\n" : uid + "\nargv:-l\n", recorded) << c.name;
    }
}

// An agent not running as root cannot trust the owner's tool: it runs it
// through su with the db2users password for the owner.
TEST(UserSwitchTest, AgentNotRootReadsLicencesThroughSu) {
    SKIP_UNLESS_USERS();
    cmntest::TempDirT dir;
    TestUserT agent("ag", usertest::openFolder(dir, "agent"));
    TestUserT owner("ow", usertest::openFolder(dir, "owner"), "0wner-pw-3");
    ASSERT_TRUE(agent.made() && owner.made());
    usertest::db2LicenceTool(owner, 0755, usertest::ToolOwnerE::c_Owner);
    const std::string work = usertest::openFolder(dir, "work");
    agent.own(work);
    struct CaseT {
        const char* name;
        const char* db2users;  // null: none set
        size_t licences;
        const char* logged;
    } cases[] = {
        {"owner's password", "0wner-pw-3", 1, nullptr},
        {"wrong password", "wrong-pw-4", 0, "failed with exit code 1 when impersonating user"},
        {"no password", nullptr, 0, "/sqllib/adm/db2licm' was not run directly"},
    };
    for (const CaseT& c : cases) {
        const std::string log = work + "/agent.log";
        std::remove(log.c_str());
        const cmntest::ChildResultT child = cmntest::runChild(work, "", [&] {
            if (!agent.become()) return 90;
            env_EnvironmentC env;
            SXContextC::Current().SetEnv(env);
            logTo(log);
            if (c.db2users != nullptr) {
                const std::string value = owner.name() + ":" + c.db2users;
                TrkPreferencesC prefs;
                StringArrayC values;
                values.add(u8(value.c_str()));
                prefs.AddValue(prefs.GetOption(u8("db2users")), &values, 1);
            }
            hwtest::HeldT<HWClass_UnixIBMDB2> db2;
            HWInstanceArray out;
            db2->ReadOwnerLicences(owner.name(), out);
            log_LogManagerC::ReleaseInstance(1);
            return static_cast<int>(out.size());
        });
        ASSERT_TRUE(child.m_exited) << c.name;
        const std::string text = cmntest::readFile(log);
        if (c.licences == 1 && child.m_code == 0 && text.find("when impersonating") != std::string::npos) {
            GTEST_SKIP() << "su cannot authenticate here: " << text;
        }
        EXPECT_EQ(static_cast<int>(c.licences), child.m_code) << c.name << "\n" << text;
        if (c.logged != nullptr) {
            EXPECT_NE(std::string::npos, text.find(c.logged)) << c.name << "\n" << text;
        }
        EXPECT_EQ(std::string::npos, text.find("2147483649")) << text;
        for (const char* secret : {"0wner-pw-3", "wrong-pw-4"}) {
            EXPECT_EQ(std::string::npos, text.find(secret)) << c.name << "\n" << text;
        }
        if (c.licences == 1) {
            const std::string recorded = cmntest::readFile(owner.home() + "/uid");
            EXPECT_EQ(std::to_string(owner.uid()), recorded.substr(0, recorded.find('\n')));
        }
    }
}

// The whole class with the real ps: two running db2sysc of one owner give
// one set of licences.
TEST(UserSwitchTest, TwoInstancesOfOneOwnerGiveOneSetOfLicences) {
    SKIP_UNLESS_USERS();
    cmntest::TempDirT dir;
    TestUserT owner("in", usertest::openFolder(dir, "home"));
    ASSERT_TRUE(owner.made());
    usertest::db2LicenceTool(owner, 0755, usertest::ToolOwnerE::c_Owner);
    const std::string bin = usertest::openFolder(dir, "bin");
    const std::string installation = usertest::db2Installation(dir, "db2");
    usertest::fakeDb2ls(bin, installation);
    usertest::NamedProcessT one(owner, installation + "/adm", "db2sysc");
    usertest::NamedProcessT two(owner, installation + "/adm", "db2sysc");
    ASSERT_TRUE(one.running() && two.running());
    HWInstanceArray out;
    const JexResultT result = db2Inventory(bin, out);
    EXPECT_EQ(0u, result);
    const std::vector<HWInstanceRef> licences = hwtest::ofClass(out, "TQM_IBM_DB2_LICENCE");
    ASSERT_EQ(1u, licences.size());
    EXPECT_EQ(owner.name() + ":0", bytes(licences[0]->GetName()));
    EXPECT_EQ(1u, hwtest::ofClass(out, "TQM_IBM_DB2_PRODUCT").size());
    EXPECT_EQ(1u, hwtest::ofClass(out, "TQM_IBM_DB2").size());
}

// A db2sysc that another user starts from a folder of their own is no DB2
// instance, nor is a link named db2sysc to another program of the
// installation: that user's licence tool never runs, whatever it would print.
TEST(UserSwitchTest, Db2syscOutsideTheInstallationsIsIgnored) {
    SKIP_UNLESS_USERS();
    cmntest::TempDirT dir;
    TestUserT owner("io", usertest::openFolder(dir, "owner"));
    TestUserT other("ix", usertest::openFolder(dir, "other"));
    ASSERT_TRUE(owner.made() && other.made());
    usertest::db2LicenceTool(owner, 0755, usertest::ToolOwnerE::c_Owner);
    usertest::db2LicenceTool(other, 0755, usertest::ToolOwnerE::c_Owner);
    const std::string bin = usertest::openFolder(dir, "bin");
    const std::string installation = usertest::db2Installation(dir, "db2");
    const std::string own = usertest::openFolder(dir, "own");
    const std::string linkFolder = usertest::openFolder(dir, "links");
    other.own(own);
    other.own(linkFolder);
    usertest::fakeDb2ls(bin, installation);
    usertest::NamedProcessT instance(owner, installation + "/adm", "db2sysc");
    usertest::NamedProcessT impostor(other, own, "db2sysc");
    // A folder beside the installation whose name begins with the installation's.
    const std::string beside = usertest::openFolder(dir, "db2x");
    usertest::NamedProcessT neighbour(other, beside, "db2sysc");
    // Another program of the installation, started through a link named db2sysc.
    const std::string tool = usertest::openFolder(dir, "db2/bin") + "/db2fm";
    ASSERT_EQ(0, std::system(("cp /bin/sleep '" + tool + "' && chmod 0755 '" + tool + "'").c_str()));
    usertest::NamedProcessT linked(other, linkFolder, "db2sysc", tool);
    ASSERT_TRUE(instance.running() && impostor.running() && neighbour.running() && linked.running());
    HWInstanceArray out;
    EXPECT_EQ(0u, db2Inventory(bin, out));
    const std::vector<HWInstanceRef> licences = hwtest::ofClass(out, "TQM_IBM_DB2_LICENCE");
    ASSERT_EQ(1u, licences.size());
    EXPECT_EQ(owner.name() + ":0", bytes(licences[0]->GetName()));
    EXPECT_EQ("", cmntest::readFile(other.home() + "/uid"));
    EXPECT_EQ(std::to_string(owner.uid()) + "\nargv:-l\n", cmntest::readFile(owner.home() + "/uid"));
}

}  // namespace
