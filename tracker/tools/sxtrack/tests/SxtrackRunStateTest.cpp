// A run's state stays its own: two configurations sharing a data folder
// each finish only their own killed commits, a user inventory counts its
// own generations beside the machine's, a killed commit is judged by the
// files its record names, whatever another user puts at those names or at
// the record's, and a record naming anything outside the run's folders is
// not acted on. The real sxtrack, killed (SIGKILL) at each step of its
// commit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace sxtrunstate {

using sxttest::asNobody;
using sxttest::copiesInOrder;
using sxttest::filesIn;
using sxttest::holds;
using sxttest::killAt;
using sxttest::KillPointT;
using sxttest::kindOf;
using sxttest::SxtrackT;

size_t countOf(const std::string& p_Text, const std::string& p_Part) {
    size_t n = 0;
    for (size_t at = p_Text.find(p_Part); at != std::string::npos; at = p_Text.find(p_Part, at + 1))
        ++n;
    return n;
}

std::string baseName(const std::string& p_Path) { return p_Path.substr(p_Path.rfind('/') + 1); }

// A configuration whose inventory, upload and temporary folders are its
// own (below its test folder), scanning its own tree for p1.dat to p3.dat,
// with deltas asked for.
std::string configIni(const SxtrackT& p_Run, const std::string& p_Tracker = "") {
    return "[Corvane]\nLogModules=default\nLogLevel=A-z\nTempDirectory=" + p_Run.file("tmp") +
           "\n[Corvane\\Tracker\\CurrentVersion]\nUserInteractionLevel=QUIET\nUpload=False\n"
           "MachineInventoryDirectory=" +
           p_Run.file("inventory") + "\nUserInventoryDirectory=" + p_Run.file("userinventory") +
           "\nUploadDirectory=" + p_Run.file("upload") +
           "\nDifference=True\nHardware=False\nPackageDatabaseTypes=IA\nInventoryFile=kept.sxi\n"
           "IncludeExtension=dat\nIncludeDirectory=" +
           p_Run.file("tree") + "\n" + sxttest::fileSystemLine(p_Run.file("")) + p_Tracker;
}

// Writes the configuration and makes its folders and tree.
::testing::AssertionResult prepare(SxtrackT& p_Run, const std::string& p_Tracker = "") {
    if (!cmntest::writeFile(p_Run.ini(), configIni(p_Run, p_Tracker))) {
        return ::testing::AssertionFailure() << "no configuration written";
    }
    for (const char* folder :
         {"inventory", "userinventory", "upload", "upload/Inventories", "tmp", "tree"}) {
        if (mkdir(p_Run.file(folder).c_str(), 0700) != 0)
            return ::testing::AssertionFailure() << folder;
    }
    for (const char* name : {"p1.dat", "p2.dat", "p3.dat"}) {
        if (!cmntest::writeFile(p_Run.file("tree/") + name, name))
            return ::testing::AssertionFailure() << name;
    }
    return ::testing::AssertionSuccess();
}

// The copies a server would be handed from the configuration's upload
// folder, oldest first: the sent names only (no temporary, nobody's file).
std::vector<std::string> copiesOf(const SxtrackT& p_Run, const std::string& p_Type = "") {
    std::vector<std::string> copies;
    for (const std::string& copy : copiesInOrder(p_Run.file("upload/Inventories"))) {
        const std::string name = baseName(copy);
        if (name.compare(0, 3, "tqm") == 0 || name[0] == '.') continue;
        if (!p_Type.empty() && !holds(name, " for " + p_Type + " (")) continue;
        copies.push_back(copy);
    }
    return copies;
}

std::vector<std::string> kindsOf(const std::vector<std::string>& p_Copies) {
    std::vector<std::string> kinds;
    for (const std::string& copy : p_Copies) kinds.push_back(kindOf(copy));
    return kinds;
}

// "Full", then "Difference 1" to "Difference p_Deltas".
std::vector<std::string> fullAndDeltas(size_t p_Deltas) {
    std::vector<std::string> kinds = {"Full"};
    for (size_t i = 1; i <= p_Deltas; ++i) kinds.push_back("Difference " + std::to_string(i));
    return kinds;
}

// The run records in the data folder p_Data.
std::vector<std::string> recordsIn(const std::string& p_Data) {
    std::vector<std::string> records;
    for (const std::string& file : filesIn(p_Data)) {
        const std::string name = baseName(file);
        if (name.compare(0, 12, "tracker.run.") == 0 && !holds(name, ".tmp"))
            records.push_back(file);
    }
    return records;
}

// The machine as the server rebuilds it from the configuration's copies
// equals a fresh full inventory of it: exit 0 of the rebuild.
void expectRebuilt(SxtrackT& p_Run, const std::string& p_Log) {
    const std::vector<std::string> sent = copiesOf(p_Run);
    sxttest::passSecondBoundary();
    p_Run.m_args = {"-oDifference=False"};
    ASSERT_EQ(0, p_Run.run()) << p_Log;
    p_Run.m_args.clear();
    const std::vector<std::string> now = copiesOf(p_Run);
    ASSERT_EQ(sent.size() + 1, now.size());
    std::vector<std::string> args = {"/usr/bin/python3", "-c", sxttest::c_rebuild, "base"};
    args.insert(args.end(), sent.begin(), sent.end());
    args.push_back(now.back());
    const testsupport::ToolResultT rebuilt = testsupport::runTool(args, "", true);
    EXPECT_EQ(0, rebuilt.m_status) << rebuilt.m_out << "\n" << p_Log;
}

// No temporary of a run is left in the configuration's folders.
void expectNoTemporaries(const SxtrackT& p_Run) {
    for (const char* folder : {"inventory", "tmp", "upload"}) {
        for (const std::string& file : filesIn(p_Run.file(folder))) {
            const std::string name = baseName(file);
            EXPECT_TRUE(name.compare(0, 3, "tqm") != 0 && name[0] != '.')
                << "left behind: " << file;
        }
    }
}

// Two configurations (two settings files) on one data folder, each with
// its own inventory and upload folders. A's delta run is killed at one
// step from its copy's final name to its commit's end; B's run that comes
// next leaves A's record (and A's kept inventory) alone and counts its own
// Generation; A's next run finishes A's commit. Neither server receives
// a Generation twice, and each rebuilds its machine as it is.
struct TwoConfigurationsT {
    const char* m_Name;  // the case's name in the test's
    bool m_Incremental;
    KillPointT m_At;
};

// The steps A is killed at. The settings file is written once at the start
// (the data folder's name), then with the Generation, each time under its
// lock file. A delta run without IncrementalDiff keeps no inventory of its
// own: the kill at the kept inventory is for IncrementalDiff only.
std::vector<TwoConfigurationsT> twoConfigurationCases() {
    const struct {
        const char* m_Name;
        KillPointT m_At;
    } points[] = {
        {"CopyNamed", {"copy named", "upload/Inventories", IN_MOVED_TO, "system on", true, 0}},
        {"InventoryKept", {"inventory kept", "inventory", IN_MOVED_TO, "kept.sxi", false, 0}},
        {"GenerationBeingSaved", {"generation being saved", ".", IN_CREATE, "one.ini.", true, 1, ".tmp"}},
        {"GenerationSaved", {"generation saved", ".", IN_MOVED_TO, "one.ini", false, 1}},
        {"CommitDone", {"commit done", "data", IN_MOVED_TO, "tracker.run.", true, 2}},
    };
    std::vector<TwoConfigurationsT> cases;
    for (const bool incremental : {false, true}) {
        for (const auto& point : points) {
            if (!incremental && std::strcmp(point.m_At.m_Folder, "inventory") == 0) continue;
            cases.push_back({point.m_Name, incremental, point.m_At});
        }
    }
    return cases;
}

class SxtrackRunStateTwo : public ::testing::TestWithParam<TwoConfigurationsT> {};

TEST_P(SxtrackRunStateTwo, TwoConfigurationsOnOneDataFolderFinishOnlyTheirOwnCommits) {
    const bool incremental = GetParam().m_Incremental;
    const KillPointT& at = GetParam().m_At;
    const std::string settings = incremental ? "IncrementalDiff=True\n" : "";
    SCOPED_TRACE(std::string(incremental ? "incremental, " : "delta, ") + "A killed at: " + at.m_What);
    SxtrackT a, b;
    ASSERT_TRUE(prepare(a, settings));
    ASSERT_TRUE(prepare(b, settings));
    const std::string data = a.file("data");
    b.set("CORVANEDATADIR", data);
    ASSERT_EQ(0, a.run()) << a.log();
    ASSERT_EQ(0, b.run()) << a.log();
    ASSERT_TRUE(cmntest::writeFile(a.file("tree/p9.dat"), "added by the run that is killed"));
    sxttest::passSecondBoundary();
    ASSERT_TRUE(killAt(a, at)) << "the run ended before the step\n" << a.log();
    ASSERT_EQ(0, unlink(a.file("tree/p9.dat").c_str()));
    const std::string keptByA = cmntest::readFile(a.file("inventory/kept.sxi"));
    // A kill that came late (a loaded machine) finds the run past its
    // commit, its record gone: then there is nothing for B to leave.
    const size_t recorded = recordsIn(data).size();
    EXPECT_GE(1U, recorded) << a.log();

    sxttest::passSecondBoundary();
    EXPECT_EQ(0, b.run()) << a.log();
    EXPECT_EQ(recorded, recordsIn(data).size()) << "B leaves A's record\n" << a.log();
    if (recorded == 1) {
        const std::string path = std::filesystem::canonical(a.ini()).string();
        EXPECT_TRUE(holds(a.log(), "belongs to the configuration of '" + path + "'")) << a.log();
    }
    EXPECT_EQ(keptByA, cmntest::readFile(a.file("inventory/kept.sxi"))) << "B moved A's kept inventory";

    sxttest::passSecondBoundary();
    EXPECT_EQ(0, a.run()) << a.log();
    const std::string log = a.log();
    EXPECT_TRUE(recordsIn(data).empty()) << log;
    EXPECT_EQ(fullAndDeltas(2), kindsOf(copiesOf(a))) << log;
    EXPECT_EQ(fullAndDeltas(1), kindsOf(copiesOf(b))) << log;
    expectNoTemporaries(a);
    expectNoTemporaries(b);
    expectRebuilt(a, log);
    expectRebuilt(b, log);
}

INSTANTIATE_TEST_SUITE_P(KilledAt, SxtrackRunStateTwo, ::testing::ValuesIn(twoConfigurationCases()),
                         [](const ::testing::TestParamInfo<TwoConfigurationsT>& p_Info) {
                             return std::string(p_Info.param.m_Incremental ? "Incremental" : "Delta") +
                                    p_Info.param.m_Name;
                         });

// The value of p_Name in the settings file's text p_Ini ("" when none).
std::string valueOf(const std::string& p_Ini, const std::string& p_Name) {
    const std::string key = "\n" + p_Name + "=";
    const size_t at = p_Ini.find(key);
    if (at == std::string::npos) return std::string();
    const size_t from = at + key.size();
    return p_Ini.substr(from, p_Ini.find('\n', from) - from);
}

// Machine and user runs interleaved: each inventory type counts its own
// generations, and a user run neither reads nor writes the machine's,
// which stays under "Generation".
TEST(SxtrackRunState, AUserInventoryKeepsTheMachinesGeneration) {
    SxtrackT run;
    ASSERT_TRUE(prepare(run));
    const struct {
        const char* m_Type;
        const char* m_Generation;
        const char* m_UserGeneration;
    } steps[] = {
        {"Machine", "Full", ""},  {"Machine", "1", ""}, {"User", "1", "Full"},
        {"Machine", "2", "Full"}, {"User", "2", "1"},   {"Machine", "3", "1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.m_Type) + " run");
        sxttest::passSecondBoundary();
        run.m_args = {"-t", step.m_Type};
        ASSERT_EQ(0, run.run()) << run.log();
        const std::string ini = cmntest::readFile(run.ini());
        EXPECT_EQ(step.m_Generation, valueOf(ini, "Generation")) << ini;
        EXPECT_EQ(step.m_UserGeneration, valueOf(ini, "UserGeneration")) << ini;
    }
    EXPECT_EQ(fullAndDeltas(3), kindsOf(copiesOf(run, "Machine"))) << run.log();
    EXPECT_EQ(fullAndDeltas(1), kindsOf(copiesOf(run, "User"))) << run.log();
    EXPECT_FALSE(holds(run.log(), "UserGeneration' is not")) << "no warning for the kept state";
}

// A user run killed once its copy got its name: the machine run after it
// finishes the commit into the user inventory's Generation and counts the
// machine's own on.
TEST(SxtrackRunState, AKilledUserRunsCommitAdvancesTheUserGeneration) {
    SxtrackT run;
    ASSERT_TRUE(prepare(run));
    for (const char* type : {"Machine", "User"}) {
        sxttest::passSecondBoundary();
        run.m_args = {"-t", type};
        ASSERT_EQ(0, run.run()) << run.log();
    }
    sxttest::passSecondBoundary();
    run.m_args = {"-t", "User"};
    ASSERT_TRUE(
        killAt(run, {"copy named", "upload/Inventories", IN_MOVED_TO, "system on", true, 0}))
        << run.log();
    sxttest::passSecondBoundary();
    run.m_args = {"-t", "Machine"};
    EXPECT_EQ(0, run.run()) << run.log();
    const std::string ini = cmntest::readFile(run.ini());
    EXPECT_EQ("1", valueOf(ini, "Generation")) << ini;
    EXPECT_EQ("1", valueOf(ini, "UserGeneration")) << ini << run.log();
    sxttest::passSecondBoundary();
    run.m_args = {"-t", "User"};
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_EQ(fullAndDeltas(2), kindsOf(copiesOf(run, "User"))) << run.log();
    EXPECT_EQ(fullAndDeltas(1), kindsOf(copiesOf(run, "Machine"))) << run.log();
}

// The copy's temporary name as the record of the killed run gives it.
std::string recordedBefore(const std::string& p_Data) {
    const std::vector<std::string> records = recordsIn(p_Data);
    if (records.size() != 1) return std::string();
    const std::string text = cmntest::readFile(records[0]);
    const size_t at = text.find("\nBefore=");
    if (at == std::string::npos) return std::string();
    return text.substr(at + 8, text.find('\n', at + 8) - at - 8);
}

// In an upload folder others may write (sticky), another user's file at
// the temporary name of a copy that got its final name does not make the
// next run drop the commit: the killed run's delta was delivered, and the
// next one carries the next Generation. The file stays, as it is.
TEST(SxtrackRunState, AnotherUsersFileAtTheCopysTemporaryNameLeavesTheCommit) {
    // A kill that comes late (a loaded machine) finds the commit done and
    // its record gone: the run is tried again, a few times.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        SxtrackT run;
        ASSERT_TRUE(prepare(run));
        for (const char* folder : {"", "upload"})
            ASSERT_EQ(0, chmod(run.file(folder).c_str(), 0755));
        ASSERT_EQ(0, chmod(run.file("upload/Inventories").c_str(), 01777));
        ASSERT_EQ(0, run.run()) << run.log();
        sxttest::passSecondBoundary();
        ASSERT_TRUE(
            killAt(run, {"copy named", "upload/Inventories", IN_MOVED_TO, "system on", true, 0}))
            << run.log();
        const std::string before = recordedBefore(run.file("data"));
        if (before.empty()) continue;
        ASSERT_EQ(0, asNobody([&] {
                      const int fd = open(before.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                      return fd >= 0 && write(fd, "not the copy\n", 13) == 13 && close(fd) == 0 ? 0
                                                                                                : 1;
                  }));
        sxttest::passSecondBoundary();
        EXPECT_EQ(0, run.run()) << run.log();
        const std::string log = run.log();
        EXPECT_TRUE(holds(log, "its commit is finished now")) << log;
        EXPECT_EQ(fullAndDeltas(2), kindsOf(copiesOf(run))) << log;
        EXPECT_EQ("not the copy\n", cmntest::readFile(before));
        EXPECT_EQ(0, unlink(before.c_str()));
        return;
    }
    ADD_FAILURE() << "no run was killed before its commit was done";
}

// In a data folder others may write (sticky), what another user puts at a
// record's name (a link at "tracker.run", a file of its own at a record
// name) is named in one WARNING each run and not used: every run goes on,
// and the name stays as it is.
TEST(SxtrackRunState, AnotherUsersEntryAtARecordsNameIsNamedAndLeft) {
    SxtrackT run;
    ASSERT_TRUE(prepare(run));
    ASSERT_EQ(0, chmod(run.file("").c_str(), 0755));
    ASSERT_EQ(0, mkdir(run.file("data").c_str(), 01777));
    ASSERT_EQ(0, chmod(run.file("data").c_str(), 01777));
    const std::string link = run.file("data/tracker.run");
    const std::string file = run.file("data/tracker.run.123456789");
    ASSERT_EQ(0, asNobody([&] {
                  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                  return symlink("/etc/passwd", link.c_str()) == 0 && fd >= 0 && close(fd) == 0 ? 0
                                                                                                : 1;
              }));
    for (const char* kind : {"Full", "Difference 1"}) {
        SCOPED_TRACE(kind);
        sxttest::passSecondBoundary();
        const size_t logged = countOf(run.log(), "WARNING: The run record '");
        EXPECT_EQ(0, run.run()) << run.log();
        const std::string log = run.log();
        EXPECT_EQ(logged + 2, countOf(log, "WARNING: The run record '")) << log;
        EXPECT_TRUE(holds(log, "The run record '" + link + "' is not used: it is a symbolic link"))
            << log;
        EXPECT_TRUE(holds(log, "The run record '" + file +
                                   "' is not used: it is not a regular file of this user"))
            << log;
        EXPECT_EQ(kind, kindsOf(copiesOf(run)).back()) << log;
    }
    struct stat st;
    EXPECT_EQ(0, lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(0, lstat(file.c_str(), &st));
    EXPECT_EQ(sxttest::c_Nobody, st.st_uid);
}

// A record of this configuration's that names anything but a plain name in
// a folder the run writes in (another folder, a ".." on the way) is refused
// with words and not acted on: what it names stays, and so does the
// Generation. The control, naming only the run's own folders, is finished.
TEST(SxtrackRunState, ARecordNamingFilesOutsideTheRunsFoldersIsNotActedOn) {
    const struct {
        const char* m_What;
        const char* m_Superseded;  // below the test folder
        const char* m_Kept;
        const char* m_Folder;
        bool m_Refused;
    } cases[] = {
        {"another folder's file", "outside/victim.sxi.gz", "inventory/kept.sxi", "tmp", true},
        {"a '..' on the way", "upload/Inventories/../../outside/victim.sxi.gz",
         "inventory/kept.sxi", "tmp", true},
        {"a kept inventory elsewhere", "upload/Inventories/old.sxi.gz", "outside/victim.sxi.gz",
         "tmp", true},
        {"another folder for its temporaries", "upload/Inventories/old.sxi.gz",
         "inventory/kept.sxi", "outside", true},
        {"the run's own folders", "upload/Inventories/old.sxi.gz", "inventory/kept.sxi", "tmp",
         false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.m_What);
        SxtrackT run;
        ASSERT_TRUE(prepare(run));
        ASSERT_EQ(0, mkdir(run.file("outside").c_str(), 0700));
        ASSERT_EQ(0, run.run()) << run.log();
        const std::string superseded = run.file(row.m_Superseded);
        const std::string temporary = run.file(row.m_Folder) + "/tqm1111111115.sxi";
        ASSERT_TRUE(cmntest::writeFile(superseded, "a copy named by the record\n"));
        ASSERT_TRUE(cmntest::writeFile(temporary, "a temporary named by the record\n"));
        const std::string record = run.file("data/tracker.run.111111111");
        ASSERT_TRUE(cmntest::writeFile(
            record, "sxtrack run record 1\nMark=111111111\nSettings=" + run.ini() +
                        "\nFolder=" + run.file(row.m_Folder) +
                        "\nBefore=" + run.file("upload/Inventories/tqm1111111112.sxi.gz.tmp") +
                        "\nCopy=" + run.file("upload/Inventories/sent (5).sxi.gz") +
                        "\nKept=" + run.file(row.m_Kept) +
                        "\nGeneration=5\nSuperseded=" + superseded + "\nEnd\n"));
        ASSERT_EQ(0, chmod(record.c_str(), 0600));
        sxttest::passSecondBoundary();
        EXPECT_EQ(0, run.run()) << run.log();
        const std::string log = run.log();
        const std::string ini = cmntest::readFile(run.ini());
        struct stat st;
        if (row.m_Refused) {
            EXPECT_TRUE(holds(log, "The run record '" + record + "' is not acted on: it names '"))
                << log;
            EXPECT_EQ(0, lstat(superseded.c_str(), &st)) << "removed: " << superseded;
            EXPECT_EQ(0, lstat(temporary.c_str(), &st)) << "removed: " << temporary;
            EXPECT_EQ(0, lstat(record.c_str(), &st)) << "the refused record stays";
            EXPECT_EQ("1", valueOf(ini, "Generation")) << ini;
        } else {
            EXPECT_FALSE(holds(log, "is not acted on")) << log;
            EXPECT_NE(0, lstat(superseded.c_str(), &st)) << "left: " << superseded;
            EXPECT_NE(0, lstat(temporary.c_str(), &st)) << "left: " << temporary;
            EXPECT_NE(0, lstat(record.c_str(), &st)) << "the finished record is removed";
            EXPECT_EQ("6", valueOf(ini, "Generation")) << ini;
        }
    }
}

}  // namespace sxtrunstate

namespace sxtrunstate {

// The configuration of p_Run in conf/A.ini below its folder, conf-link a
// link to conf and conf/L.ini a link to A.ini, with its folders and tree
// (prepare's).
::testing::AssertionResult prepareInConf(SxtrackT& p_Run, const std::string& p_Tracker) {
    const ::testing::AssertionResult made = prepare(p_Run, p_Tracker);
    if (!made) return made;
    if (mkdir(p_Run.file("conf").c_str(), 0700) != 0 ||
        symlink("conf", p_Run.file("conf-link").c_str()) != 0 ||
        symlink("A.ini", p_Run.file("conf/L.ini").c_str()) != 0 ||
        rename(p_Run.ini().c_str(), p_Run.file("conf/A.ini").c_str()) != 0) {
        return ::testing::AssertionFailure() << "no conf/A.ini";
    }
    return ::testing::AssertionSuccess();
}

// The next runs through the settings file's path as p_Spelling spells it.
void spell(SxtrackT& p_Run, const std::string& p_Spelling) {
    p_Run.set("CORVANECONFIGINI", p_Run.file(p_Spelling));
}

// The order of a Generation: none before Full, Full before 1, 1 before 2.
int orderOf(const std::string& p_Generation) {
    if (p_Generation.empty()) return -1;
    return p_Generation == "Full" ? 0 : std::atoi(p_Generation.c_str());
}

// A delta run killed once its copy got its final name, through a linked
// folder, a link at the file or "./": the runs through the real path and back finish its
// commit as their own configuration's. The Generation never goes back,
// each is sent once, and the server rebuilds the machine as it is.
void spelledConfiguration(const std::string& p_Settings, const std::vector<const char*>& p_Spellings) {
    const bool incremental = holds(p_Settings, "IncrementalDiff=True");
    for (const char* spelling : p_Spellings) {
        SCOPED_TRACE(std::string(incremental ? "incremental, " : "delta, ") + spelling);
        SxtrackT run;
        ASSERT_TRUE(prepareInConf(run, p_Settings));
        const std::string settings = run.file("conf/A.ini");
        spell(run, "conf/A.ini");
        ASSERT_EQ(0, run.run()) << run.log();
        ASSERT_TRUE(cmntest::writeFile(run.file("tree/p9.dat"), "added by the run that is killed"));
        sxttest::passSecondBoundary();
        spell(run, spelling);
        const KillPointT named = {"copy named", "upload/Inventories", IN_MOVED_TO, "system on",
                                  true, 0};
        ASSERT_TRUE(killAt(run, named)) << "the run ended before the step\n" << run.log();
        ASSERT_EQ(0, unlink(run.file("tree/p9.dat").c_str()));
        const bool recorded = recordsIn(run.file("data")).size() == 1;
        int last = orderOf(valueOf(cmntest::readFile(settings), "Generation"));
        for (const char* next : {"conf/A.ini", "conf/A.ini", spelling, "conf/A.ini"}) {
            SCOPED_TRACE(std::string("then through ") + next);
            sxttest::passSecondBoundary();
            spell(run, next);
            const size_t before = run.log().size();
            EXPECT_EQ(0, run.run()) << run.log();
            const std::string log = run.log().substr(before);
            EXPECT_FALSE(holds(log, "belongs to the configuration of")) << log;
            EXPECT_FALSE(holds(log, "is older than what the settings file holds")) << log;
            const int now = orderOf(valueOf(cmntest::readFile(settings), "Generation"));
            EXPECT_LT(last, now) << "the Generation went back\n" << log;
            last = now;
        }
        if (recorded) {
            EXPECT_TRUE(holds(run.log(), "its commit is finished now")) << run.log();
        }
        EXPECT_TRUE(recordsIn(run.file("data")).empty()) << run.log();
        EXPECT_EQ(fullAndDeltas(5), kindsOf(copiesOf(run))) << run.log();
        expectNoTemporaries(run);
        expectRebuilt(run, run.log());
    }
}

TEST(SxtrackRunState, ASettingsFileIsOneConfigurationHoweverItsPathIsSpelled) {
    spelledConfiguration("", {"conf-link/A.ini", "conf/./A.ini"});
}

TEST(SxtrackRunState, AnIncrementalSettingsFileIsOneConfigurationHoweverItsPathIsSpelled) {
    spelledConfiguration("IncrementalDiff=True\n", {"conf-link/A.ini", "conf/./A.ini"});
}

TEST(SxtrackRunState, ALinkAtTheSettingsFileIsItsTargetsConfiguration) {
    spelledConfiguration("", {"conf/L.ini"});
}

TEST(SxtrackRunState, ALinkAtAnIncrementalSettingsFileIsItsTargetsConfiguration) {
    spelledConfiguration("IncrementalDiff=True\n", {"conf/L.ini"});
}

// A record whose commit the settings file has left behind (an earlier
// version took it for another configuration's while later runs went on):
// its Generation and kept inventory are not put back, a WARNING says so,
// its copy stays among the sent ones, and the run makes a full inventory,
// after which the server rebuilds the machine as it is.
void staleCommit(const std::string& p_Settings) {
    // A kill that comes late (a loaded machine) finds the commit done and
    // its record gone: the run is tried again, a few times.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(std::string(p_Settings.empty() ? "delta" : "incremental") + ", attempt " +
                     std::to_string(attempt));
        SxtrackT run;
        ASSERT_TRUE(prepare(run, p_Settings));
        ASSERT_EQ(0, run.run()) << run.log();
        ASSERT_TRUE(cmntest::writeFile(run.file("tree/p9.dat"), "added by the run that is killed"));
        sxttest::passSecondBoundary();
        ASSERT_TRUE(killAt(
            run, {"copy named", "upload/Inventories", IN_MOVED_TO, "system on", true, 0}))
            << run.log();
        const std::vector<std::string> records = recordsIn(run.file("data"));
        if (records.size() != 1) continue;
        const std::string record = cmntest::readFile(records[0]);
        ASSERT_EQ(0, unlink(run.file("tree/p9.dat").c_str()));
        for (int i = 0; i < 2; ++i) {
            sxttest::passSecondBoundary();
            ASSERT_EQ(0, run.run()) << run.log();
        }
        ASSERT_EQ("3", valueOf(cmntest::readFile(run.ini()), "Generation"));
        ASSERT_TRUE(cmntest::writeFile(records[0], record));
        ASSERT_EQ(0, chmod(records[0].c_str(), 0600));

        sxttest::passSecondBoundary();
        const size_t before = run.log().size();
        EXPECT_EQ(0, run.run()) << run.log();
        const std::string log = run.log().substr(before);
        EXPECT_TRUE(holds(log, "is older than what the settings file holds now (Generation 3)"))
            << log;
        EXPECT_TRUE(holds(log, "Generating a full inventory")) << log;
        EXPECT_EQ("Full", valueOf(cmntest::readFile(run.ini()), "Generation"));
        EXPECT_TRUE(recordsIn(run.file("data")).empty()) << log;
        std::vector<std::string> kinds = fullAndDeltas(3);
        kinds.push_back("Full");
        EXPECT_EQ(kinds, kindsOf(copiesOf(run))) << log;
        expectRebuilt(run, log);
        return;
    }
    ADD_FAILURE() << "no kill landed before the commit's end";
}

TEST(SxtrackRunState, AStaleCommitIsNeverPutBack) { staleCommit(""); }

TEST(SxtrackRunState, AStaleIncrementalCommitIsNeverPutBack) {
    staleCommit("IncrementalDiff=True\n");
}

}  // namespace sxtrunstate
