// The real sxtrack as root among other users, with folders and files whose
// access ACL gives uid 65534 (nobody) a say: an entry that lets nobody, or
// a group nobody is in, write is a write by others, though the folder is
// root:root and its mode shows only root's group writing; nobody does
// write there. An entry that only reads passes, and so does a folder whose
// group's own entry only reads, whatever the mask. The files a run keeps
// or appends to are judged so too: the kept inventory and the log.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

bool setfacl(const std::string& p_Entries, const std::string& p_Path) {
    return std::system(("/usr/bin/setfacl -m '" + p_Entries + "' '" + p_Path + "'").c_str()) == 0;
}

TEST(SxtrackAcl, AnAclEntryThatLetsAnotherWriteIsAWriteByOthers) {
    if (geteuid() != 0 || access("/usr/bin/setfacl", X_OK) != 0)
        GTEST_SKIP() << "needs root and setfacl";
    const struct passwd* nobody = getpwuid(65534);
    const struct group* nogroup = getgrgid(65534);
    ASSERT_TRUE(nobody != nullptr && nogroup != nullptr);
    const std::string user = nobody->pw_name;
    const std::string group = nogroup->gr_name;
    const struct {
        const char* m_what;
        const char* m_acl;
        const char* m_below;  // the setting whose folder lies below the folder with the ACL
        int m_status;
        std::string m_said;  // after the folder's path
    } cases[] = {
        {"nobody may write the data folder's parent", "u:65534:rwx", "data", 13,
         "is writable by user '" + user + "' (uid 65534) through its ACL"},
        {"nobody's group may write the inventory folder's parent", "g:65534:rwx", "inventory", 50,
         "is writable by the group '" + group +
             "' (gid 65534) through its ACL, which is the primary group of '"},
        {"nobody may only read", "u:65534:r-x", "data", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        SxtrackT run;
        ASSERT_EQ(0, chmod(run.file("").c_str(), 0755));
        const std::string open = run.file("open");
        ASSERT_EQ(0, mkdir(open.c_str(), 0755));
        ASSERT_TRUE(setfacl(c.m_acl, open));
        const bool data = std::string(c.m_below) == "data";
        const std::string dataFolder = data ? open + "/data" : run.file("data");
        const std::string inventory = data ? dataFolder + "/inventory" : open + "/inventory";
        cmntest::writeFile(run.ini(),
                           "[Corvane]\nLogModules=default\nLogLevel=A-z\nLogFile=" +
                               run.file("log/tracker.log") + "\nTempDirectory=" + run.file("tmp") +
                               "\n[Corvane\\Tracker\\CurrentVersion]\nUserInteractionLevel=QUIET\n"
                               "Upload=False\nMachineInventoryDirectory=" +
                               inventory + "\nUploadDirectory=" + dataFolder + "/upload\n");
        run.set("CORVANEDATADIR", dataFolder);
        const int status = run.run();
        const std::string said = cmntest::readFile(run.file("log/tracker.log"));
        EXPECT_EQ(c.m_status, status) << said;
        if (c.m_status == 0) {
            EXPECT_TRUE(std::filesystem::is_directory(inventory)) << said;
            continue;
        }
        const std::string why = "folder '" + open + "' " + c.m_said;
        const std::string refusal =
            data ? "ERROR: The data folder " + dataFolder + " is not used: " + why
                 : "Folder '" + inventory + "' not used: " + why;
        EXPECT_NE(std::string::npos, said.find(refusal)) << said;
        EXPECT_TRUE(std::filesystem::is_empty(open));
        // The entry is real: nobody writes in the folder.
        EXPECT_EQ(0, sxttest::asNobody([&open]() {
                      return mkdir((open + "/planted").c_str(), 0755) == 0 ? 0 : 1;
                  }));
    }
}

TEST(SxtrackAcl, AConfigurationFileAnotherUserMayWriteIsRefused) {
    if (geteuid() != 0 || access("/usr/bin/setfacl", X_OK) != 0)
        GTEST_SKIP() << "needs root and setfacl";
    SxtrackT run;
    ASSERT_TRUE(setfacl("u:65534:rw", run.ini()));
    const int status = run.run();
    EXPECT_EQ(112, status);
    EXPECT_NE(std::string::npos,
              cmntest::readFile(run.file("out.txt"))
                  .find("Configuration file '" + run.ini() + "' not used: file '" + run.ini() +
                        "' is writable by user '" + std::string(getpwuid(65534)->pw_name) +
                        "' (uid 65534) through its ACL"))
        << cmntest::readFile(run.file("out.txt"));
}

// The folder's group is nobody's, and the mask shows group write, but the
// group's own entry only reads: nobody cannot write there, and the data
// folder below it is used.
TEST(SxtrackAcl, AFolderWhoseGroupEntryOnlyReadsIsTaken) {
    if (geteuid() != 0 || access("/usr/bin/setfacl", X_OK) != 0)
        GTEST_SKIP() << "needs root and setfacl";
    SxtrackT run;
    ASSERT_EQ(0, chmod(run.file("").c_str(), 0755));
    const std::string open = run.file("open");
    ASSERT_EQ(0, mkdir(open.c_str(), 0755));
    ASSERT_EQ(0, chown(open.c_str(), 0, 65534));
    ASSERT_TRUE(setfacl("g::r-x,m::rwx", open));
    EXPECT_NE(0, sxttest::asNobody([&open]() { return mkdir((open + "/planted").c_str(), 0755) == 0 ? 0 : 1; }));
    cmntest::writeFile(run.ini(), sxttest::baseIni("LogFile=" + run.file("log/tracker.log") + "\n"));
    run.set("CORVANEDATADIR", open + "/data");
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("log/tracker.log"));
    EXPECT_FALSE(sxttest::filesIn(open + "/data/inventory").empty());
}

// Root's kept inventory and log, each with an ACL entry that lets nobody
// write: the next run takes neither. The inventory is no delta's base (a
// full one is made, with the reason), and a log that nobody may have
// written in ends the run before its work, with the reason.
TEST(SxtrackAcl, AKeptFileAnotherUserMayWriteIsNotTaken) {
    if (geteuid() != 0 || access("/usr/bin/setfacl", X_OK) != 0)
        GTEST_SKIP() << "needs root and setfacl";
    const std::string nobody = "user '" + std::string(getpwuid(65534)->pw_name) + "' (uid 65534) through its ACL";
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "the log" : "the kept inventory");
        SxtrackT first(sxttest::baseIni("", "Difference=True\n"));
        ASSERT_EQ(0, first.run()) << first.log();
        const std::vector<std::string> kept = sxttest::filesIn(first.file("data/inventory"));
        ASSERT_EQ(1U, kept.size());
        const std::string target = log ? first.logPath() : kept[0];
        ASSERT_TRUE(setfacl("u:65534:rw", target));
        const std::string before = first.log();
        const size_t copies = sxttest::filesIn(first.file("data/upload")).size();
        SxtrackT second;
        second.followOn(first, false);
        const int status = second.run();
        const std::string terminal = cmntest::readFile(second.file("out.txt"));
        if (log) {
            EXPECT_EQ(13, status) << terminal;
            EXPECT_TRUE(sxttest::inOrder(terminal, {"The log is written only to a file that nobody else may write: file '" +
                                                        target + "' is writable by " + nobody,
                                                    "ERROR: No inventory is made"}))
                << terminal;
            EXPECT_EQ(before, first.log());
            EXPECT_EQ(copies, sxttest::filesIn(first.file("data/upload")).size());
            continue;
        }
        EXPECT_EQ(0, status) << first.log();
        EXPECT_TRUE(sxttest::inOrder(first.log(), {"WARNING: Previous inventory '" + kept[0] +
                                                       "' is not taken as the delta's base, a full inventory is "
                                                       "made instead: it is writable by " + nobody,
                                                   "Generating a full inventory"}))
            << first.log();
    }
}

}  // namespace
