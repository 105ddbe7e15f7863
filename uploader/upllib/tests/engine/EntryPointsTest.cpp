// The top-level upload over the current environment, the rule walk, and the
// library's two entry points loaded as their callers load them.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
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

std::string workingFolder() {
    char path[PATH_MAX];
    return getcwd(path, sizeof(path)) != nullptr ? std::string(path) : std::string();
}

// The test's own working folder, put back whatever the upload left.
class KeptFolderT {
public:
    KeptFolderT() : m_fd(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~KeptFolderT() {
        if (m_fd >= 0 && fchdir(m_fd) == 0) close(m_fd);
    }
    KeptFolderT(const KeptFolderT&) = delete;
    KeptFolderT& operator=(const KeptFolderT&) = delete;

private:
    int m_fd;
};

// Both entry points, with an absolute and a relative source and with an
// upload that fails once the source folder has been entered: the process
// works on in the folder it started the upload in.
TEST_F(EntryPointsTest, TheWorkingFolderIsTheSameAfterEveryUpload) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    void* library = dlopen(KESTREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    typedef ErrorT (*WithContextT)(JexSXContextI*);
    typedef ErrorT (*PlainT)(StringC&, StringC&, StringC&, StringC&, StringC&, StringC&, StringC&);
    const WithContextT withContext = reinterpret_cast<WithContextT>(dlsym(library, "UplUploadWithContext"));
    const PlainT plain = reinterpret_cast<PlainT>(dlsym(library, "UplUpload"));
    ASSERT_TRUE(withContext != nullptr && plain != nullptr);
    write("config.ini", "[Corvane\\Common]\nRemote=True\nNetworkSense=False\n");
    setenv("CORVANECONFIGINI", file("config.ini").c_str(), 1);
    setenv("CORVANEDATADIR", m_dir.path().c_str(), 1);  // the library's own log
    write("up/a.sxi", "a");
    mkdir(file("elsewhere").c_str(), 0700);
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort()) + "/up/";
    struct CaseT {
        const char* name;
        std::string start;   // the folder the upload starts in
        std::string source;
        std::string location;
        bool sent;
    } cases[] = {
        {"absolute", file("elsewhere"), file("up/*.sxi"), web.Url("/abs/"), true},
        {"relative", file("up"), "*.sxi", web.Url("/rel/"), true},
        {"failing", file("elsewhere"), file("up/*.sxi"), closed, false},
    };
    for (const CaseT& c : cases) {
        for (const bool context : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (context ? " UplUploadWithContext" : " UplUpload"));
            KeptFolderT kept;
            ASSERT_EQ(0, chdir(c.start.c_str()));
            const std::string before = workingFolder();
            ErrorT result = 0;
            if (context) {
                set("SourceFile", c.source);
                set("SourceRemove", "false");
                set("UploadLocation", c.location);
                SxlContextC* sxl = new SxlContextC();
                sxl->AddRef();
                result = withContext(sxl);
                sxl->Release();
            } else {
                StringC values[7] = {s(c.source), s("false"), StringC(), s(c.location)};
                result = plain(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
            }
            EXPECT_EQ(before, workingFolder());
            EXPECT_EQ(c.sent, succeeded(result)) << std::hex << result;
        }
    }
    unsetenv("CORVANECONFIGINI");
    unsetenv("CORVANEDATADIR");
    EXPECT_EQ("a", cmntest::readFile(web.Root() + "/abs/a.sxi"));
    EXPECT_EQ("a", cmntest::readFile(web.Root() + "/rel/a.sxi"));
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
    setenv("CORVANEDATADIR", m_dir.path().c_str(), 1);  // the library's own log
    const testsupport::ToolResultT run = testsupport::runTool({KESTREL_DRIVER, KESTREL_LIBRARY}, input, true);
    unsetenv("CORVANECONFIGINI");
    unsetenv("CORVANEDATADIR");
    EXPECT_EQ(0, run.m_status) << run.m_out;
    EXPECT_EQ("stand-alone", cmntest::readFile(web.Root() + "/alone/a.sxi")) << run.m_out;
    EXPECT_TRUE(exists("up/a.sxi")) << "SourceRemove false";
}

}  // namespace
