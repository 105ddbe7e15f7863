// Finding the distribution on fixture trees of release files and fake
// lsb_release programs, and on this machine.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "common/osilib/OSInfoC.h"
#include "common/osilib/OsiDistribution.h"
#include "common/osilib/tests/OsiTestUtil.h"

using ositest::facts;
using ositest::FactsT;
using ositest::str;

namespace {

struct TreeCaseT {
    const char* m_what;
    const char* m_oracle;     // null: no such file
    const char* m_osRelease;  // null: no such file
    const char* m_lsbOutput;  // null: no lsb_release program
    int m_lsbExit;
    const char* m_redhat;  // null: no such file
    const char* m_suse;    // null: no such file
    FactsT m_expected;
};

OsiSourcesT fixtureTree(const cmntest::TempDirT& dir, const TreeCaseT& c) {
    OsiSourcesT sources;
    sources.m_oracleRelease = dir.file("oracle-release");
    sources.m_osRelease = dir.file("os-release");
    sources.m_lsbRelease = dir.file("lsb_release");
    sources.m_releaseFiles = {dir.file("oracle-release"), dir.file("redhat-release"),
                              dir.file("SuSE-release"), dir.file("fedora-release")};
    auto put = [&](const char* name, const char* text) {
        if (text != nullptr) {
            EXPECT_TRUE(cmntest::writeFile(dir.file(name), text)) << name;
        }
    };
    put("oracle-release", c.m_oracle);
    put("os-release", c.m_osRelease);
    put("redhat-release", c.m_redhat);
    put("SuSE-release", c.m_suse);
    if (c.m_lsbOutput != nullptr) {
        EXPECT_TRUE(ositest::fakeProgram(dir.file("lsb_release"), c.m_lsbOutput, c.m_lsbExit));
    }
    return sources;
}

TEST(OsiDistribution, FixtureTrees) {
    const TreeCaseT cases[] = {
        {"os-release alone",
         nullptr,
         "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\nID=debian\n",
         nullptr,
         0,
         nullptr,
         nullptr,
         {"debian", "Debian GNU/Linux 12 (bookworm)", "12"}},
        // A bare ID_LIKE is taken; the release files are not needed.
        {"quoted names, bare ID_LIKE, no lsb_release",
         nullptr,
         "PRETTY_NAME=\"Distro 3\"\nVERSION_ID=\"3\"\nID_LIKE=rhel\n",
         nullptr,
         0,
         "Red Hat Enterprise Linux Server release 7.9 (Maipo)\n",
         nullptr,
         {"rhel", "Distro 3", "3"}},
        {"no distributor id in os-release: the release files give it",
         nullptr,
         "PRETTY_NAME=\"Distro 3\"\nVERSION_ID=\"3\"\n",
         nullptr,
         0,
         "Red Hat Enterprise Linux Server release 7.9 (Maipo)\n",
         nullptr,
         {"RedHatEnterpriseServer", "Distro 3", "3"}},
        {"oracle-release first; lsb_release still sets the release",
         "Oracle Linux Server release 8.9\n",
         "PRETTY_NAME=\"Ignored\"\nID=ignored\n",
         "Distributor ID:\tOracleServer\nDescription:\tOracle Linux Server 8.9\nRelease:\t8.9\n",
         0,
         nullptr,
         nullptr,
         {"Oracle", "Oracle Linux Server release 8.9", "8.9"}},
        {"lsb_release alone, without the leading tab",
         nullptr,
         nullptr,
         "Distributor ID:\tUbuntu\nDescription:\tUbuntu 20.04.6 LTS\nRelease:\t20.04\n",
         0,
         nullptr,
         nullptr,
         {"Ubuntu", "Ubuntu 20.04.6 LTS", "20.04"}},
        {"a failing lsb_release is passed over",
         nullptr,
         nullptr,
         "Distributor ID:\tWrong\nRelease:\t0\n",
         1,
         nullptr,
         "SUSE Linux Enterprise Server 12 (x86_64)\nVERSION = 12\nPATCHLEVEL = 0\n",
         {"SUSE LINUX", "SUSE Linux Enterprise Server 12 (x86_64)", "12"}},
        {"an empty oracle-release falls through to os-release",
         "",
         "ID=alpine\nVERSION_ID=3.19\n",
         nullptr,
         0,
         nullptr,
         nullptr,
         {"alpine", "", "3.19"}},
        {"nothing at all", nullptr, nullptr, nullptr, 0, nullptr, nullptr, {"", "", ""}},
    };
    for (const TreeCaseT& c : cases) {
        cmntest::TempDirT dir;
        OsiSourcesT sources = fixtureTree(dir, c);
        OsiDistributionT d;
        OsiFindDistribution(sources, d);
        EXPECT_EQ(facts(d), c.m_expected) << c.m_what;
        OSInfoC info(sources);
        EXPECT_EQ(str(info.getOSDistributorId()), c.m_expected.m_id) << c.m_what;
        EXPECT_EQ(str(info.getOSDescription()), c.m_expected.m_description) << c.m_what;
        EXPECT_EQ(str(info.getOSRelease()), c.m_expected.m_release) << c.m_what;
    }
}

TEST(OsiDistribution, ReleaseFilesInOrder) {
    cmntest::TempDirT dir;
    ASSERT_TRUE(cmntest::writeFile(dir.file("empty-release"), ""));
    ASSERT_TRUE(cmntest::writeFile(dir.file("fedora-release"), "Fedora release 38\n"));
    ASSERT_TRUE(cmntest::writeFile(dir.file("later-release"), "Later release 99\n"));
    OsiDistributionT d;
    EXPECT_TRUE(readLSBRelease({dir.file("missing"), dir.path(), dir.file("empty-release"),
                                dir.file("fedora-release"), dir.file("later-release")},
                               d));
    EXPECT_EQ(facts(d), (FactsT{"Fedora", "Fedora release 38", "38"}));
    OsiDistributionT none;
    EXPECT_FALSE(readLSBRelease({dir.file("missing"), dir.file("empty-release")}, none));
}

// The machine the tests run on: its own files and its own lsb_release.
TEST(OsiDistribution, ThisMachine) {
    OSInfoC* info = OSInfoC::Current();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, OSInfoC::Current());
    struct utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(str(info->getOSString()), names.sysname);
    EXPECT_EQ(info->getCIMOSType(), 36);
    EXPECT_EQ(info->getContainerId(), -1);
    EXPECT_TRUE(info->getContainerName().isEmpty());
    EXPECT_EQ(info->OS(), OSVersionInfoC::OS_LINUX);
    EXPECT_FALSE(info->getOSDistributorId().isEmpty());
    EXPECT_FALSE(info->getOSDescription().isEmpty());
    EXPECT_FALSE(info->getOSRelease().isEmpty());
    // The description names the release, as every distribution's does.
    EXPECT_NE(str(info->getOSDescription()).find(str(info->getOSRelease())), std::string::npos);
    StringC text;
    if (OsiReadTextFile("/etc/os-release", text)) {
        OsiDistributionT fromFile;
        ASSERT_TRUE(OsiParseOsRelease(text, fromFile));
        EXPECT_EQ(str(info->getOSDescription()), str(fromFile.m_description));
    }
}

TEST(OsiDistribution, UserListIsEmpty) {
    OSInfoC* info = OSInfoC::Current();
    OSUserCollectionC* users = info->getOSUserList(false);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->size(), 0u);
    EXPECT_EQ(info->getOSUserList(true), users);
    EXPECT_EQ(users->size(), 0u);
}

}  // namespace
