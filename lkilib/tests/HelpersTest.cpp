/*
 * Checks the helpers for machine names, URL hosts, user names and profile permissions, and the
 * per-host bandwidth store. Helpers whose answer depends on the effective user run in a separate
 * driver program and are judged by what it prints, which keeps the user change and the preloaded
 * library out of the test process. The other helpers are called directly; the permission cases
 * first write options into a task environment that the test creates. The bandwidth store is one
 * instance for the whole process, so its test removes its entries again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "common/netlib/URLC.h"
#include "common/testsupport/RunChild.h"
#include "common/testsupport/RunTool.h"
#include "common/string/api/StringMapElementC.h"
#include "lkilib/ServerAttributesC.h"
#include "lkilib/helpers/lki_Helpers.h"
#include "lkilib/tests/LkiTestSupport.h"

namespace {

using lkitest::s;
using lkitest::str;

const char c_nssWrapper[] = "/usr/lib/x86_64-linux-gnu/libnss_wrapper.so";

// Options of the children that change their user: LeakSanitizer cannot
// follow a process after seteuid, and nss_wrapper is preloaded.
std::string childAsanOptions() {
    // Inherited options come first and these two last, because ASan reads the list from left to
    // right and a later setting wins. An inherited "a=1" gives
    // "a=1:detect_leaks=0:verify_asan_link_order=0"; unset or empty gives the two options with no
    // leading colon.
    const char* asan = getenv("ASAN_OPTIONS");
    return std::string(asan != nullptr && *asan ? std::string(asan) + ":" : "") +
           "detect_leaks=0:verify_asan_link_order=0";
}

// The driver's output, run with the extra environment.
std::string runDriver(const std::vector<std::string>& p_Args,
                      std::vector<std::pair<std::string, const char*>> p_Env = {}) {
    // The environment pair holds just a pointer, so this string must stay alive until runChild
    // returns.
    const std::string asan = childAsanOptions();
    p_Env.insert(p_Env.begin(), {"ASAN_OPTIONS", asan.c_str()});
    std::vector<std::string> argv = p_Args;
    argv.insert(argv.begin(), LKI_HELPER_DRIVER);
    return testsupport::runChild(argv, p_Env);
}

// The name is lower-cased and cut at the first dot that is not its first character: ".a.b" loses
// ".b" but keeps its leading dot, and "x." becomes "x".
TEST(LkiHelpers, ShortMachineNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Box.Example.ORG", "box"}, {".Hidden", ".hidden"}, {".a.b", ".a"},
        {"PLAIN", "plain"},         {"", ""},               {"x.", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(lki_ShortMachineName(c.first).c_str(), c.second) << c.first;
    }
    // The system's own name goes through the same shortening, so the comparison also holds on a
    // machine whose name has capitals or a domain.
    testsupport::ToolResultT host = testsupport::runTool({"hostname"});
    ASSERT_EQ(host.m_status, 0);
    while (!host.m_out.empty() && host.m_out.back() == '\n') host.m_out.pop_back();
    EXPECT_STREQ(lki_GetMachineName().c_str(), lki_ShortMachineName(host.m_out.c_str()).c_str());
}

TEST(LkiHelpers, ExtractHostName) {
    // The flag is carried from call to call while the expected values run false, true, false, so
    // each call has to write it. The file URL and the empty URL both give an empty host; the flag
    // alone tells them apart.
    BooleanT local = 1;
    const URLC http("http://srv.example:8080/up", nullptr);
    EXPECT_EQ(str(lki_ExtractHostName(http, local)), "srv.example");
    EXPECT_FALSE(local);
    const URLC file("file:///var/upload", nullptr);
    EXPECT_EQ(str(lki_ExtractHostName(file, local)), "");
    EXPECT_TRUE(local);
    const URLC empty;
    EXPECT_EQ(str(lki_ExtractHostName(empty, local)), "");
    EXPECT_FALSE(local);
}

TEST(LkiHelpers, FixedAnswers) {
    // Nothing is set up here. The CanModifyPrivate option in the profile cases below denies when
    // left empty, yet the function of that name must answer true without it.
    EXPECT_TRUE(lki_MultiUserEnvironment());
    EXPECT_TRUE(lki_CanModifyPrivate());
}

TEST(LkiHelpers, UserNamesInChildProcesses) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for seteuid";
    // This case needs no wrapper library, so it runs before the check that may skip the rest.
    EXPECT_EQ(runDriver({"user", "-1"}), "[system]\n");
    if (access(c_nssWrapper, R_OK) != 0) GTEST_SKIP() << "nss_wrapper is not installed";
    cmntest::TempDirT dir;
    const std::string gecos(400, 'g');  // the entry outgrows the first 256 bytes
    ASSERT_TRUE(cmntest::writeFile(dir.file("passwd"),
                                   "root:x:0:0:root:/root:/bin/sh\n"
                                   "longuser:x:4242:4242:" + gecos + ":/home/longuser:/bin/sh\n"));
    // nss_wrapper becomes active only when both a passwd and a group file are named, so this file
    // is needed although no group is looked up by the test.
    ASSERT_TRUE(cmntest::writeFile(dir.file("group"), "root:x:0:\nlong:x:4242:\n"));
    // Readable by the user the driver becomes.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    // The environment list keeps pointers into these two strings, so they must outlive both driver
    // runs.
    const std::string passwd = dir.file("passwd");
    const std::string group = dir.file("group");
    const std::vector<std::pair<std::string, const char*>> env = {
        {"LD_PRELOAD", c_nssWrapper},
        {"NSS_WRAPPER_PASSWD", passwd.c_str()},
        {"NSS_WRAPPER_GROUP", group.c_str()},
    };
    // The brackets make an empty name visible: an id without an entry prints "[]", which differs
    // from the "[system]" above.
    EXPECT_EQ(runDriver({"user", "4242"}, env), "[longuser]\n");
    EXPECT_EQ(runDriver({"user", "54321"}, env), "[]\n");  // no entry
}

TEST(LkiHelpers, PublicAccessFollowsTheEffectiveUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for seteuid";
    // The user changes inside the driver, so neither run affects the other or this process.
    EXPECT_EQ(runDriver({"access", "-1"}), "1 1\n");
    EXPECT_EQ(runDriver({"access", "65534"}), "0 0\n");
}

TEST(LkiHelpers, CanModifyProfile) {
    // The context must exist before Current() is asked for, and the environment reference is used
    // only while it lives.
    envtest::ContextChainT contexts(1);
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    auto set = [&](const char* p_Name, const char* p_Value) {
        env.Get(env_EnvOptsC(s(p_Name), 0)).Set(s(p_Value));
    };
    // Each row changes one condition. "Public" needs PublicAppAccess other than "NoAccess" and a
    // true CanModifyPublic. "Private" needs PrivateAppAccess other than "NoAccess" and both
    // MultiUserSupport and CanModifyPrivate true. Any other profile name, including "public", is
    // refused.
    struct CaseT {
        const char* m_profile;
        const char* m_publicAccess;
        const char* m_canPublic;
        const char* m_privateAccess;
        const char* m_multiUser;
        const char* m_canPrivate;
        bool m_answer;
    } cases[] = {
        {"Public", "", "True", "", "", "", true},
        {"Public", "NoAccess", "True", "", "", "", false},
        {"Public", "noaccess", "Yes", "", "", "", true},  // exact comparison
        {"Public", "", "", "", "", "", false},            // CanModifyPublic defaults to false
        {"public", "", "True", "", "", "", false},
        {"Private", "", "", "", "True", "True", true},
        {"Private", "", "", "", "False", "True", false},
        {"Private", "", "", "", "", "True", false},  // MultiUserSupport defaults to false
        {"Private", "", "", "NoAccess", "True", "True", false},
        {"Private", "", "", "", "True", "", false},
        {"Other", "", "True", "", "True", "True", false},
    };
    // Options persist in the environment, so every round writes all five; an empty value clears
    // what the previous row left.
    for (const CaseT& c : cases) {
        set("PublicAppAccess", c.m_publicAccess);
        set("CanModifyPublic", c.m_canPublic);
        set("PrivateAppAccess", c.m_privateAccess);
        set("MultiUserSupport", c.m_multiUser);
        set("CanModifyPrivate", c.m_canPrivate);
        EXPECT_EQ(lki_CanModifyProfile(JexStringC(c.m_profile)) != 0, c.m_answer)
            << c.m_profile << " " << c.m_publicAccess << " " << c.m_multiUser;
    }
    set("MultiUserSupport", "yes");
    EXPECT_TRUE(lki_MultiUserSupport());
}

TEST(LkiServerAttributes, RemembersBandwidthsPerHost) {
    // The size checks below count the whole store, so they hold only if no other test in the
    // process leaves an entry behind.
    ServerAttributesC& attrs = ServerAttributesC::GetInstance();
    EXPECT_EQ(&attrs, &ServerAttributesC::GetInstance());
    unsigned long bandwidth = 77;
    EXPECT_FALSE(attrs.GetServerBandwidth(s("never"), bandwidth));
    EXPECT_EQ(bandwidth, 77u);  // untouched
    attrs.AddServerBandwidth(s("Srv1"), 1000000000ul);
    // Host names match without regard to case, for reading, replacing and removing alike.
    EXPECT_TRUE(attrs.GetServerBandwidth(s("SRV1"), bandwidth));
    EXPECT_EQ(bandwidth, 1000000000ul);
    attrs.AddServerBandwidth(s("srv1"), 5);
    EXPECT_TRUE(attrs.GetServerBandwidth(s("Srv1"), bandwidth));
    EXPECT_EQ(bandwidth, 5u);
    EXPECT_EQ(attrs.m_ServerBandwidth.size(), 1u);  // the first entry was replaced
    // An entry that is not a number reads as 0 and false.
    delete attrs.m_ServerBandwidth.put(new StringMapElementC(s("odd"), s("fast")));
    // Starting at 9 shows that the output is written here, whereas the unknown host above left its
    // 77 alone.
    bandwidth = 9;
    EXPECT_FALSE(attrs.GetServerBandwidth(s("odd"), bandwidth));
    EXPECT_EQ(bandwidth, 0u);
    attrs.RemoveServer(s("SRV1"));
    // Removing an unknown host must do nothing, which the final count confirms.
    attrs.RemoveServer(s("not there"));
    EXPECT_FALSE(attrs.GetServerBandwidth(s("srv1"), bandwidth));
    attrs.RemoveServer(s("odd"));
    EXPECT_EQ(attrs.m_ServerBandwidth.size(), 0u);
}

}  // namespace
