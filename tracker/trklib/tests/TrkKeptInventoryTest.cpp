// The kept inventory is the next delta's base only as the run's own file:
// a regular file of root's or the running user's with one name, opened
// without following a link or waiting on a pipe. Anything else at its name
// gives a full inventory and a WARNING that says why.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/testsupport/AsNobody.h"
#include "tracker/trklib/tests/TrkRunFixture.h"

namespace {

class KeptInventoryTest : public trktest::RunFixture {
protected:
    // A first full run, its copy delivered, and the kept inventory moved to
    // p_Aside (a file of root's, 0600) for a case to put something at its name.
    void firstRun(const std::string& p_Aside) {
        std::filesystem::remove_all(m_Dir.file("inv"));
        set("Difference", "False");
        ASSERT_EQ(0, run(3, "1.0"));
        delivered();
        std::filesystem::remove(p_Aside);
        ASSERT_EQ(0, rename(inventory().c_str(), p_Aside.c_str()));
        ASSERT_EQ(0, chmod(p_Aside.c_str(), 0600));
    }
};

TEST_F(KeptInventoryTest, OnlyTheRunsOwnFileIsTheDeltasBase) {
    const std::string aside = m_Dir.file("aside.sxi");
    const std::string warning = "WARNING: Previous inventory '" + inventory() +
                                "' is not taken as the delta's base, a full inventory is made instead: it ";
    const struct {
        const char* m_what;
        void (*m_place)(const std::string& p_Aside, const std::string& p_Kept);
        const char* m_why;  // empty: the base is taken
    } cases[] = {
        {"the run's own file", [](const std::string& a, const std::string& k) { (void)rename(a.c_str(), k.c_str()); },
         ""},
        {"a link to a root file",
         [](const std::string& a, const std::string& k) { (void)symlink(a.c_str(), k.c_str()); },
         "is a symbolic link"},
        {"a second name of a root file",
         [](const std::string& a, const std::string& k) { (void)link(a.c_str(), k.c_str()); },
         "has 2 names (hard links)"},
        {"a pipe", [](const std::string&, const std::string& k) { (void)mkfifo(k.c_str(), 0600); },
         "is not a regular file"},
        {"another user's file",
         [](const std::string& a, const std::string& k) {
             (void)rename(a.c_str(), k.c_str());
             (void)chown(k.c_str(), testsupport::c_NobodyUid, testsupport::c_NobodyUid);
         },
         "belongs to another user (uid 65534)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        if (std::string(c.m_what) == "another user's file" && geteuid() != 0) continue;
        firstRun(aside);
        c.m_place(aside, inventory());
        set("Difference", "True");
        set("Generation", "1");
        const size_t before = log().size();
        ASSERT_EQ(0, run(4, "2.0"));
        const std::string text = log().substr(before);
        const bool taken = std::string(c.m_why).empty();
        EXPECT_EQ(taken ? std::string::npos : text.find(warning), text.find(warning + c.m_why)) << text;
        EXPECT_EQ(taken, text.find("WARNING: Previous inventory") == std::string::npos) << text;
        EXPECT_EQ(taken ? "1" : "Full", get("Generation")) << text;
        const std::string copy = zcat(final());
        EXPECT_NE(std::string::npos, copy.find(taken ? "Type=\"Difference\"" : "Type=\"Full\"")) << text;
        // What was at the name is not what the run keeps now: its own file is.
        struct stat st;
        ASSERT_EQ(0, lstat(inventory().c_str(), &st)) << text;
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(1U, st.st_nlink);
        EXPECT_EQ(geteuid(), st.st_uid);
        delivered();
    }
}

}  // namespace
