// The top-level upload over the current environment, the rule walk, and the
// library's two entry points loaded as their callers load them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/NginxC.h"
#include "sxllib/SxlContextC.h"
#include "uploader/upllib/UplDoUpload.h"
#include "uploader/upllib/UplUploadRuleC.h"
#include "uploader/upllib/tests/engine/EngineFixture.h"

namespace {

using namespace upltest;

class EntryPointsTest : public EngineFixture {
protected:
    // Five rules, one folder each; the third names a folder above the
    // upload directory.
    void fiveRules(int port) {
        LocationT good{"Good"};
        good.port = port;
        good.priority = "1";
        std::string rules;
        for (int i = 1; i <= 5; ++i) {
            const std::string n = std::to_string(i);
            rules += "R" + n + "=$(ServerLocation)/" + (i == 3 ? std::string("../R3") : "R" + n) + "/x.sxi\n";
            mkdir(file("up/R" + n).c_str(), 0700);
            write("up/R" + n + "/f" + n + ".sxi", "rule " + n);
        }
        configure({good}, rules);
    }
};

TEST_F(EntryPointsTest, TheStarWalkStopsAtTheFirstFailingRule) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    fiveRules(web.Port());
    set("UploadRule", "*");
    set("Remote", "True");
    EXPECT_EQ(c_errUplBadRule, UplDoUpload()) << log();
    EXPECT_EQ("rule 1", cmntest::readFile(web.Root() + "/up/R1/f1.sxi"));
    EXPECT_EQ("rule 2", cmntest::readFile(web.Root() + "/up/R2/f2.sxi"));
    EXPECT_TRUE(exists("up/R4/f4.sxi"));
    EXPECT_TRUE(exists("up/R5/f5.sxi"));
    EXPECT_FALSE(contains(log(), "Upload rule is 'R4'"));
    const std::string text = log();
    EXPECT_EQ(2u, count(text, std::string(60, '*'))) << text;
    EXPECT_TRUE(contains(text, "Uploading started"));
    EXPECT_TRUE(contains(text, "Uploading finished"));
}

TEST_F(EntryPointsTest, ALockedUploadRuleStaysForEveryRuleOfTheWalk) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    fiveRules(web.Port());
    set("UploadRule", "R1");
    set("UploadRuleFixed", "True");
    env_EnvironmentC rules;
    EnvPreferencesC names(&rules);
    for (const char* rule : {"R2", "R3", "R4"}) names.AddValue(s(rule), s("x"), 1);
    UplUploadRuleC walk;
    rules.Apply(walk);
    EXPECT_EQ(0, walk.GetLastError()) << log();
    EXPECT_EQ("R1", get("UploadRule"));
    // Three uploads of R1, each a plain and a ".gz" pass.
    EXPECT_EQ(6u, count(log(), "Upload rule is 'R1'")) << log();
    EXPECT_FALSE(contains(log(), "Upload rule is 'R2'"));
    EXPECT_EQ("rule 1", cmntest::readFile(web.Root() + "/up/R1/f1.sxi"));
    EXPECT_TRUE(exists("up/R2/f2.sxi"));
}

TEST_F(EntryPointsTest, TheStarWalkWithoutRulesSendsNothing) {
    configure({}, "");
    set("UploadRule", "*");
    set("Remote", "True");
    EXPECT_EQ(0u, UplDoUpload()) << log();
    EXPECT_EQ("SystemStatus", get("UploadRule"));
}

TEST_F(EntryPointsTest, ANullContextIsRefusedAtOnce) {
    void* library = dlopen(KESTREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    typedef ErrorT (*WithContextT)(JexSXContextI*);
    WithContextT entry = reinterpret_cast<WithContextT>(dlsym(library, "UplUploadWithContext"));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(0x80000006u, entry(nullptr));
    EXPECT_EQ("", log());
    dlclose(library);
}

TEST_F(EntryPointsTest, TheSevenValuesOfTheStandAloneEntryPoint) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.user = "agent";
    o.password = "pass word";
    ASSERT_TRUE(web.Start(o)) << web.Log();
    write("up/a.sxi", "stand-alone");
    write("config.ini", "[Corvane\\Common]\nRemote=True\nNetworkSense=False\n");
    const std::string input = file("up/a.sxi") + "\nfalse\n\n" + web.Url("/alone/") + "\nagent\npass word\n\n";
    setenv("CORVANECONFIGINI", file("config.ini").c_str(), 1);
    const testsupport::ToolResultT run = testsupport::runTool({KESTREL_DRIVER, KESTREL_LIBRARY}, input, true);
    unsetenv("CORVANECONFIGINI");
    EXPECT_EQ(0, run.m_status) << run.m_out;
    EXPECT_EQ("stand-alone", cmntest::readFile(web.Root() + "/alone/a.sxi")) << run.m_out;
    EXPECT_TRUE(exists("up/a.sxi")) << "SourceRemove false";
}

}  // namespace
