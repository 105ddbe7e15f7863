// The real sxtrack on a machine with a running DB2 instance: a test user's
// "db2sysc", a db2ls on the program's PATH and the owner's licence tool.
// The inventory carries the installation, product and licence classes and
// the db2users password stands nowhere in the log, the trace or the
// inventory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/trklib/tests/TestUsersT.h"

namespace {

using sxttest::SxtrackT;

const char c_DB2Config[] =
    "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware]\n"
    "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware\\TQM_IBM_DB2]\n"
    "provider=UnixIBMDB2\n";

TEST(SxtrackDB2Test, InstallationProductAndLicenceWithoutThePassword) {
    if (!usertest::canMakeUsers()) GTEST_SKIP() << "needs root, useradd and /bin/su";
    cmntest::TempDirT dir;
    usertest::TestUserT owner("e2e", usertest::openFolder(dir, "home"));
    ASSERT_TRUE(owner.made());
    usertest::db2LicenceTool(owner, 0755, usertest::ToolOwnerE::c_Owner);
    const std::string bin = usertest::openFolder(dir, "bin");
    const std::string installation = usertest::db2Installation(dir, "db2");
    usertest::fakeDb2ls(bin, installation);
    usertest::NamedProcessT instance(owner, installation + "/adm", "db2sysc");
    ASSERT_TRUE(instance.running());

    const std::string password = "Db2-pa55-e2e";
    SxtrackT sxt(sxttest::baseIni() + c_DB2Config);
    const char* path = std::getenv("PATH");
    sxt.set("PATH", bin + ":" + (path ? path : "/usr/bin:/bin"));
    sxt.set("https_proxy", "http://agent:pr0xy-pw@proxy.invalid:3128");
    sxt.arg("-odb2users=" + owner.name() + ":" + password);
    sxt.traceAll();
    ASSERT_EQ(0, sxt.run()) << sxt.log();
    const sxttest::KeptInventoryT kept = sxttest::keptInventory(sxt);
    ASSERT_FALSE(kept.m_text.empty()) << sxt.log();
    EXPECT_EQ(0, kept.m_lint) << kept.m_lintOutput;
    const std::string& text = kept.m_text;
    for (const char* cls : {"TQM_IBM_DB2", "TQM_IBM_DB2_PRODUCT", "TQM_IBM_DB2_LICENCE"}) {
        EXPECT_NE(std::string::npos, text.find(std::string("Class=\"") + cls + "\"")) << cls << "\n" << text;
    }
    EXPECT_NE(std::string::npos, text.find("DB2 Express")) << text;
    EXPECT_NE(std::string::npos, text.find(owner.name())) << text;
    const std::string recorded = cmntest::readFile(owner.home() + "/uid");
    EXPECT_EQ(std::to_string(owner.uid()), recorded.substr(0, recorded.find('\n')));
    const std::string log = sxt.log();
    const std::string trace = sxt.trace();
    EXPECT_EQ(std::string::npos, log.find(password)) << log;
    EXPECT_EQ(std::string::npos, trace.find(password)) << trace;
    EXPECT_EQ(std::string::npos, text.find(password));
    EXPECT_NE(std::string::npos, log.find("Program exited successfully")) << log;
    // The owner's tool ran through su with a login's environment.
    const std::string env = cmntest::readFile(owner.home() + "/env");
    EXPECT_NE(std::string::npos, env.find("PATH=/usr/sbin:/usr/bin:/sbin:/bin\n")) << env;
    EXPECT_NE(std::string::npos, env.find("USER=" + owner.name() + "\n")) << env;
    for (const char* absent : {"CORVANE", "proxy", bin.c_str(), "db2users"}) {
        EXPECT_EQ(std::string::npos, env.find(absent)) << absent << "\n" << env;
    }
}

}  // namespace
