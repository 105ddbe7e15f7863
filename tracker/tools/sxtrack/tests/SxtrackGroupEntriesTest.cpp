// The real sxtrack as root with a group database of the test's own (a
// private mount namespace's /etc/group): a folder it writes in whose group
// has a second entry listing another user is a folder others may write,
// though the group's first entry has no member; the same folder passes
// when the group has that first entry alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/testsupport/OwnGroupFile.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

const char c_Rule[] =
    ": a group counts as others unless it is root's (gid 0) or has no member but the running user";

TEST(SxtrackGroupEntries, EveryEntryOfTheFoldersGroupCounts) {
    if (!testsupport::canOwnGroupFile()) GTEST_SKIP() << "needs root and a private mount namespace";
    const gid_t gid = testsupport::unusedGid();
    ASSERT_NE(0U, gid);
    const std::string g = std::to_string(gid);
    const struct {
        const char* m_what;
        std::string m_lines;
        int m_status;
        bool m_refused;
    } cases[] = {
        {"a second entry lists nobody", "trkfirst:x:" + g + ":\ntrksecond:x:" + g + ":nobody\n", 13,
         true},
        {"one entry without members", "trkfirst:x:" + g + ":\n", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        SxtrackT run;
        const std::string shared = run.file("shared");
        ASSERT_EQ(0, chmod(run.file("").c_str(), 0755));
        ASSERT_EQ(0, mkdir(shared.c_str(), 0755));
        ASSERT_EQ(0, chown(shared.c_str(), 0, gid));
        ASSERT_EQ(0, chmod(shared.c_str(), 0775));
        ASSERT_TRUE(testsupport::writeGroupFile(run.file("group"), c.m_lines));
        std::vector<std::string> program = testsupport::withGroupFile(run.file("group"));
        program.push_back(SXTRACK_PROGRAM);
        run.m_program = program;
        cmntest::writeFile(run.ini(),
                           sxttest::baseIni("LogFile=" + run.file("log/tracker.log") + "\n"));
        run.set("CORVANEDATADIR", shared + "/data");
        const int status = run.run();
        const std::string said = cmntest::readFile(run.file("log/tracker.log"));
        EXPECT_EQ(c.m_status, status) << said << cmntest::readFile(run.file("out.txt"));
        if (c.m_refused) {
            const std::string why = "ERROR: The data folder " + shared +
                                    "/data is not used: folder '" + shared +
                                    "' is writable by its group 'trkfirst' (gid " + g +
                                    "), which has the member 'nobody'" + c_Rule;
            EXPECT_NE(std::string::npos, said.find(why)) << said;
            EXPECT_TRUE(std::filesystem::is_empty(shared));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(shared + "/data/inventory")) << said;
        }
    }
}

}  // namespace
