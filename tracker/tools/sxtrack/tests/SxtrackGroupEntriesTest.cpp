// The real sxtrack as root with a group database of the test's own (a
// private mount namespace's /etc/group): a folder it writes in whose group
// has a second entry listing another user is a folder others may write,
// though the group's first entry has no member; the same folder passes
// when the group has that first entry alone.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/OwnGroupFile.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

// Runs the real sxtrack on a root-owned folder that its group may write and checks whether the run
// accepts a data folder below it, depending on who the group and user databases say belongs to
// that group. Each case builds the folder, writes the database files for that case, puts the
// command that lays them over /etc in front of the program, and runs it with CORVANEDATADIR
// pointing inside the folder. The exit status, the log and the folder's contents then have to
// agree: a refused run leaves the folder empty, an accepted one makes data/inventory in it. The
// private mount namespace must exist before the first case runs. This text ends each expected
// refusal.
const char c_Rule[] =
    ": a group counts as others unless it is root's (gid 0) or has no member but the running user";

// The run's folder "shared", of root and gid p_Gid, that its group may write.
std::string groupFolder(const SxtrackT& p_Run, gid_t p_Gid) {
    const std::string shared = p_Run.file("shared");
    // The run's own folder gets no group or other write bit, so that "shared" is the folder the
    // refusal has to name.
    EXPECT_EQ(0, chmod(p_Run.file("").c_str(), 0755));
    EXPECT_EQ(0, mkdir(shared.c_str(), 0755));
    EXPECT_EQ(0, chown(shared.c_str(), 0, p_Gid));
    // The mode is set by chmod because mkdir's mode is cut by the umask: under 022, asking mkdir
    // for 0775 would give 0755 and the group could not write. It comes after chown, which may
    // clear mode bits.
    EXPECT_EQ(0, chmod(shared.c_str(), 0775));
    return shared;
}

// Both rows use the same gid and the same folder modes, so only the group lines can change the
// outcome.
TEST(SxtrackGroupEntries, EveryEntryOfTheFoldersGroupCounts) {
    if (geteuid() != 0) GTEST_SKIP() << "a group file of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    const gid_t gid = testsupport::unusedGid();
    // Gid 0 would spoil the refused row, as root's group does not count as others.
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
        const std::string shared = groupFolder(run, gid);
        ASSERT_TRUE(testsupport::writeGroupFile(run.file("group"), c.m_lines));
        // The returned words start the command and sxtrack's path follows as the last one, so the
        // program runs with the run's group file in place.
        std::vector<std::string> program = testsupport::withGroupFile(run.file("group"));
        program.push_back(SXTRACK_PROGRAM);
        run.m_program = program;
        cmntest::writeFile(run.ini(),
                           sxttest::baseIni("LogFile=" + run.file("log/tracker.log") + "\n"));
        // The "data" folder does not exist yet, so the run has to judge the folder above it before
        // making it.
        run.set("CORVANEDATADIR", shared + "/data");
        const int status = run.run();
        const std::string said = cmntest::readFile(run.file("log/tracker.log"));
        EXPECT_EQ(c.m_status, status) << said << cmntest::readFile(run.file("out.txt"));
        if (c.m_refused) {
            // The message pairs the name from the first entry, trkfirst, with the member from the
            // second, nobody: the name is looked up by gid, but the members come from both
            // entries.
            const std::string why = "ERROR: The data folder " + shared +
                                    "/data is not used: folder '" + shared +
                                    "' is writable by its group 'trkfirst' (gid " + g +
                                    "), which has the member 'nobody'" + c_Rule;
            EXPECT_NE(std::string::npos, said.find(why)) << said;
            // An empty folder shows that the refusal came before anything was created.
            EXPECT_TRUE(std::filesystem::is_empty(shared));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(shared + "/data/inventory")) << said;
        }
    }
}

#ifdef FILE_TEST_NSS_MODULE
TEST(SxtrackGroupEntries, AGroupFoundOnlyByItsNumberIsOthers) {
    if (geteuid() != 0) GTEST_SKIP() << "a group file of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    const struct {
        const char* m_what;
        // The gid 3999000007 is above 2147483647, the largest signed 32-bit value, so it also
        // shows that the number is handled and printed as unsigned.
        gid_t m_gid;
        int m_status;
    } cases[] = {
        {"the directory service's group", 3999000007u, 13},
        {"root's group", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        SxtrackT run;
        const std::string shared = groupFolder(run, c.m_gid);
        ASSERT_TRUE(testsupport::writeNsswitch(run.file("nsswitch.conf"), "files trkhidden"));
        std::vector<std::string> program = testsupport::withFiles({{run.file("nsswitch.conf"), "/etc/nsswitch.conf"}});
        program.push_back(SXTRACK_PROGRAM);
        run.m_program = program;
        // The C library loads a source named in nsswitch.conf as a shared module, and this path
        // lets the child find the one built for the test.
        run.set("LD_LIBRARY_PATH", FILE_TEST_NSS_DIR);
        cmntest::writeFile(run.ini(), sxttest::baseIni("LogFile=" + run.file("log/tracker.log") + "\n"));
        run.set("CORVANEDATADIR", shared + "/data");
        const int status = run.run();
        const std::string said = cmntest::readFile(run.file("log/tracker.log"));
        const std::string terminal = cmntest::readFile(run.file("out.txt"));
        EXPECT_EQ(c.m_status, status) << said << terminal;
        // Status 0 also marks the row that passes; the refusal text below applies to the other row
        // alone.
        if (c.m_status == 0) {
            EXPECT_TRUE(std::filesystem::is_directory(shared + "/data/inventory")) << said;
            continue;
        }
        const std::string why = "ERROR: The data folder " + shared + "/data is not used: folder '" + shared +
                                "' is writable by its group 'trkhidden7' (gid 3999000007), which the groups "
                                "database does not list with its members (it is found by its number only)" +
                                c_Rule;
        EXPECT_NE(std::string::npos, said.find(why)) << said;
        EXPECT_NE(std::string::npos, terminal.find(why)) << terminal;
        EXPECT_TRUE(std::filesystem::is_empty(shared));
    }
}

// A directory user that no walk of the users database lists (or one that
// is listed) has gid 100, member-less in the files, as its primary group:
// a data folder of that group that its group may write is refused, as it
// passes where the users come from the files alone.
TEST(SxtrackGroupEntries, AGroupIsOthersWhereTheUsersDatabaseIsNotWalkedWhole) {
    if (geteuid() != 0) GTEST_SKIP() << "a group file of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    // The result lies in storage that the C library owns and may reuse, so the name is copied into
    // a string below and the pointer is later only compared with null.
    const struct group* known = getgrgid(100);
    if (known != nullptr && known->gr_mem != nullptr && known->gr_mem[0] != nullptr) {
        GTEST_SKIP() << "gid 100 has members on this machine";
    }
    setpwent();
    // Accounts with gid 100 as their primary group need not appear in gr_mem, so the users are
    // walked as well; one such account would make even the files-only row a refusal.
    while (const struct passwd* pw = getpwent()) {
        if (pw->pw_gid == 100) GTEST_SKIP() << "gid 100 is the primary group of '" << pw->pw_name << "' here";
    }
    endpwent();
    const std::string name = known != nullptr ? known->gr_name : "trkusers";
    const struct {
        const char* m_what;
        const char* m_users;
        bool m_enumerate;
        std::string m_why;  // empty when the folder passes
    } cases[] = {
        {"the files alone", "files", false, ""},
        {"a directory service that lists no user", "files trkhidden", false,
         "may be the primary group of an account that the users database does not list: nsswitch.conf's "
         "passwd line names the source 'trkhidden', which is not walked whole"},
        {"a directory service that lists its users", "files trkhidden", true,
         "is the primary group of 'trkdiruser'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        SxtrackT run;
        const std::string shared = groupFolder(run, 100);
        // Where the machine already has gid 100, no line is added and its own name is expected in
        // the message; otherwise "trkusers:x:100:" supplies a group without members.
        ASSERT_TRUE(testsupport::writeGroupFile(run.file("group"), known != nullptr ? "" : name + ":x:100:\n"));
        // Groups come from the files in each row, so the rows differ only in where users come
        // from.
        ASSERT_TRUE(testsupport::writeNsswitch(run.file("nsswitch.conf"), "files", c.m_users));
        std::vector<std::string> program = testsupport::withFiles(
            {{run.file("group"), "/etc/group"}, {run.file("nsswitch.conf"), "/etc/nsswitch.conf"}});
        program.push_back(SXTRACK_PROGRAM);
        run.m_program = program;
        run.set("LD_LIBRARY_PATH", FILE_TEST_NSS_DIR);
        // The second and third rows name the same source; this variable alone decides whether it
        // lists its users, and with that which reason is expected.
        if (c.m_enumerate) run.set("TRKHIDDEN_ENUMERATE", "1");
        cmntest::writeFile(run.ini(), sxttest::baseIni("LogFile=" + run.file("log/tracker.log") + "\n"));
        run.set("CORVANEDATADIR", shared + "/data");
        const int status = run.run();
        const std::string said = cmntest::readFile(run.file("log/tracker.log"));
        const std::string terminal = cmntest::readFile(run.file("out.txt"));
        if (c.m_why.empty()) {
            EXPECT_EQ(0, status) << said << terminal;
            EXPECT_TRUE(std::filesystem::is_directory(shared + "/data/inventory")) << said;
            continue;
        }
        EXPECT_EQ(13, status) << said << terminal;
        // For the third row the middle reads "(gid 100), which is the primary group of
        // 'trkdiruser'", followed by the common rule.
        const std::string why = "ERROR: The data folder " + shared + "/data is not used: folder '" + shared +
                                "' is writable by its group '" + name + "' (gid 100), which " + c.m_why + c_Rule;
        EXPECT_NE(std::string::npos, said.find(why)) << said;
        EXPECT_NE(std::string::npos, terminal.find(why)) << terminal;
        EXPECT_TRUE(std::filesystem::is_empty(shared));
    }
}
#endif

}  // namespace
