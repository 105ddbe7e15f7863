// What the server is handed and what the next delta counts from agree,
// whatever stops a run: the kept inventory (the next delta's base) and the
// Generation advance only once the run's copy is safe in the upload
// folder, and earlier copies go only once the full copy that supersedes
// them is safe. The real sxtrack, killed at the moment its kept inventory
// appears, refused its upload folder, or given a full disk.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace {

using sxttest::c_rebuild;
using sxttest::copiesInOrder;
using sxttest::filesIn;
using sxttest::holds;
using sxttest::killAt;
using sxttest::KillPointT;
using sxttest::kindOf;
using sxttest::SxtrackT;
using sxttest::unzipped;

// The kept inventory is named after the machine: the runs here go by a
// name of their own, whatever the host is called.
const std::string c_SequenceMachine = "sequence-machine";
const std::string c_SequenceKept = c_SequenceMachine + ".sxi";

// Deltas asked for, each copy under a name of its own (the default names).
std::string deltaIni() {
    return sxttest::baseIni("", "Difference=True\nMachineId=" + c_SequenceMachine + "\n");
}

// Every copy made so far, and whether the server could rebuild this
// machine from them: a delta only where a full inventory the delta was
// made against (the kept one) waits among them too.
void expectNothingLost(const SxtrackT& p_Run) {
    const std::vector<std::string> copies = filesIn(p_Run.file("data/upload"));
    const sxttest::KeptInventoryT kept = sxttest::keptInventory(p_Run);
    ASSERT_FALSE(kept.m_text.empty()) << "one kept inventory";
    bool baseSent = false;
    std::string kinds;
    for (const std::string& copy : copies) {
        const std::string kind = kindOf(copy);
        kinds += kind + "; ";
        baseSent = baseSent || (kind == "Full" && unzipped(copy) == kept.m_text);
    }
    EXPECT_TRUE(baseSent) << "no copy holds the kept inventory, the base of the next delta: " << kinds << "\n"
                          << p_Run.log();
}

bool killWhenKept(SxtrackT& p_Run) {
    return killAt(p_Run, {"kept", "data/inventory", IN_CREATE | IN_MOVED_TO, c_SequenceKept.c_str(), false, 0});
}

// A machine's first run, killed (a reboot, a cron time-out) the moment its
// inventory is kept: the next run sends nothing the server cannot place.
TEST(SxtrackRunSequence, AFirstRunKilledOnceItsInventoryIsKeptLosesNothing) {
    SxtrackT run(deltaIni());
    ASSERT_EQ(0, mkdir(run.file("data").c_str(), 0700));
    ASSERT_EQ(0, mkdir(run.file("data/inventory").c_str(), 0700));
    ASSERT_TRUE(killWhenKept(run)) << "the run ended before its inventory was kept\n" << run.log();
    EXPECT_EQ(1u, filesIn(run.file("data/upload")).size()) << "the copy is safe before the inventory is kept";
    EXPECT_EQ(0, run.run()) << run.log();
    expectNothingLost(run);
}

// Killed at each step that writes or renames (the settings written back at
// start, the full inventory being written and whole beside the kept one,
// the copy being compressed, whole and safe under its name, the kept
// inventory replaced, the Generation saved), on a machine's first run and
// on a delta run after it: the next
// run ends well, leaves no temporary behind, and the copies waiting for
// the server hold the base the next delta counts from; none is half
// written.
TEST(SxtrackRunSequence, ARunKilledAtAnyStepLosesNothing) {
    const char* const copies = "data/upload/Inventories";
    const KillPointT points[] = {
        {"settings written at start", ".", IN_MOVED_TO, "one.ini", false, 0},
        {"inventory written", "data/inventory", IN_CREATE, ".tqm", true, 0},
        {"inventory whole", "data/inventory", IN_MOVED_TO, "tqm", true, 0},
        {"copy compressed", copies, IN_CREATE, ".tqm", true, 0},
        {"copy whole", copies, IN_MOVED_TO, "tqm", true, 0},
        {"copy safe", copies, IN_MOVED_TO, "system on", true, 0},
        {"inventory kept", "data/inventory", IN_MOVED_TO, c_SequenceKept.c_str(), false, 0},
        {"generation saved", ".", IN_MOVED_TO, "one.ini", false, 1},
    };
    for (const bool delta : {false, true}) {
        for (const KillPointT& at : points) {
            // A delta run writes no full inventory, and its settings only
            // once, with its Generation.
            if (delta && (std::strcmp(at.m_Folder, "data/inventory") == 0 || at.m_Skip > 0)) continue;
            SCOPED_TRACE(std::string(delta ? "delta run, " : "first run, ") + at.m_What);
            SxtrackT run(deltaIni());
            for (const char* folder : {"data", "data/inventory", "data/upload", copies}) {
                ASSERT_EQ(0, mkdir(run.file(folder).c_str(), 0700));
            }
            if (delta) {
                ASSERT_EQ(0, run.run()) << run.log();
            }
            ASSERT_TRUE(killAt(run, at)) << "the run ended before the step\n" << run.log();
            EXPECT_EQ(0, run.run()) << run.log();
            expectNothingLost(run);
            EXPECT_EQ(0, sxttest::keptInventory(run).m_lint);
            for (const std::string& copy : filesIn(run.file("data/upload"))) {
                const std::string name = copy.substr(copy.rfind('/') + 1);
                EXPECT_TRUE(name[0] != '.' && name.size() > 7 && name.compare(name.size() - 7, 7, ".sxi.gz") == 0)
                    << "left behind: " << copy;
                EXPECT_NE("?", kindOf(copy)) << copy;
            }
        }
    }
}

size_t countOf(const std::string& p_Text, const std::string& p_Part) {
    size_t n = 0;
    for (size_t at = p_Text.find(p_Part); at != std::string::npos; at = p_Text.find(p_Part, at + 1))
        ++n;
    return n;
}

// What a run killed after its copy took its final name committed is
// finished by the next run, and one killed before is dropped: either way
// the server, rebuilding the machine from the copies in the order it gets
// them, has what the machine has, every delta has a Generation of its own,
// and a sealed kept inventory holds the seal of every copy made from it.
// The machine's first run scans p1 to p3; the killed run's delta adds p9,
// which is gone by the next run's.
void killedCommit(const char* p_Mode, const std::string& p_Settings) {
    const char* const copies = "data/upload/Inventories";
    const KillPointT points[] = {
        {"commit recorded", "data", IN_MOVED_TO, "tracker.run.", true, 1},
        {"copy named", copies, IN_MOVED_TO, "system on", true, 0},
        {"inventory kept", "data/inventory", IN_MOVED_TO, "kept.sxi", false, 0},
        // The settings file is written once at the start (the data folder's
        // name), then with the Generation, each time under its lock file.
        {"generation being saved", ".", IN_CREATE, "one.ini.", true, 1, ".tmp"},
        {"generation saved", ".", IN_MOVED_TO, "one.ini", false, 1},
        {"commit done", "data", IN_MOVED_TO, "tracker.run.", true, 2},
    };
    const bool incremental = holds(p_Settings, "IncrementalDiff=True");
    const bool sealed = holds(p_Settings, "TamperShield=True");
    for (const KillPointT& at : points) {
        // Only a run that writes a full inventory or seals moves one into
        // the kept one's place.
        if (std::strcmp(at.m_Folder, "data/inventory") == 0 && !incremental && !sealed) continue;
        SCOPED_TRACE(std::string(p_Mode) + ", killed at: " + at.m_What);
        SxtrackT run;
        const std::string tree = run.file("tree");
        ASSERT_TRUE(cmntest::writeFile(
            run.ini(), sxttest::baseIni(
                           "TempDirectory=$(CommonAppDataFolder)/tmp\n",
                           "Difference=True\nHardware=False\nPackageDatabaseTypes=IA\n"
                           "InventoryFile=kept.sxi\nIncludeExtension=dat\nIncludeDirectory=" +
                               tree + "\n" + sxttest::fileSystemLine(run.file("")) + p_Settings)));
        for (const char* folder : {"data", "data/inventory", "data/upload", copies, "tree"}) {
            ASSERT_EQ(0, mkdir(run.file(folder).c_str(), 0700));
        }
        for (const char* name : {"p1.dat", "p2.dat", "p3.dat"}) {
            ASSERT_TRUE(cmntest::writeFile(tree + "/" + name, name));
        }
        ASSERT_EQ(0, run.run()) << run.log();
        ASSERT_TRUE(cmntest::writeFile(tree + "/p9.dat", "added by the run that is killed"));
        sxttest::passSecondBoundary();
        ASSERT_TRUE(killAt(run, at)) << "the run ended before the step\n" << run.log();
        ASSERT_EQ(0, unlink((tree + "/p9.dat").c_str()));
        sxttest::passSecondBoundary();
        EXPECT_EQ(0, run.run()) << run.log();
        const std::string log = run.log();

        const std::vector<std::string> sent = copiesInOrder(run.file(copies));
        std::vector<std::string> kinds;
        for (const std::string& copy : sent) kinds.push_back(kindOf(copy));
        std::vector<std::string> expected = {"Full"};
        for (size_t i = 1; i < sent.size(); ++i)
            expected.push_back("Difference " + std::to_string(i));
        EXPECT_EQ(expected, kinds) << log;
        EXPECT_TRUE(sent.size() == 2 || sent.size() == 3) << log;
        if (sealed) {
            const sxttest::KeptInventoryT kept = sxttest::keptInventory(run);
            // The full inventory's seal and one of each delta run.
            EXPECT_EQ(incremental ? 1U : sent.size(), countOf(kept.m_text, "<!--")) << kept.m_text;
        }
        // Nothing of the killed run is left: no temporary, no record.
        for (const char* folder : {"data", "data/inventory", "data/tmp", "data/upload"}) {
            for (const std::string& file : filesIn(run.file(folder))) {
                const std::string name = file.substr(file.rfind('/') + 1);
                EXPECT_TRUE(name.compare(0, 3, "tqm") != 0 && name[0] != '.' &&
                            name.compare(0, 11, "tracker.run") != 0)
                    << "left behind: " << file;
            }
        }
        for (const std::string& file : filesIn(run.file(""))) {
            EXPECT_EQ(std::string::npos, file.find("one.ini.")) << "left behind: " << file;
        }

        // The machine as it is now, in a full inventory of its own.
        sxttest::passSecondBoundary();
        run.arg("-oDifference=False");
        ASSERT_EQ(0, run.run()) << run.log();
        const std::vector<std::string> now = copiesInOrder(run.file(copies));
        ASSERT_EQ(sent.size() + 1, now.size());
        std::vector<std::string> args = {"/usr/bin/python3", "-c", c_rebuild,
                                         incremental ? "incremental" : "base"};
        args.insert(args.end(), sent.begin(), sent.end());
        args.push_back(now.back());
        const testsupport::ToolResultT rebuilt = testsupport::runTool(args, "", true);
        EXPECT_EQ(0, rebuilt.m_status) << rebuilt.m_out << "\n" << log;
    }
}

TEST(SxtrackRunSequence, AKilledDeltaRunsCommitIsFinishedOrDropped) { killedCommit("delta", ""); }

TEST(SxtrackRunSequence, AKilledIncrementalRunsCommitIsFinishedOrDropped) {
    killedCommit("incremental delta", "IncrementalDiff=True\n");
}

TEST(SxtrackRunSequence, AKilledSealedRunsCommitIsFinishedOrDropped) {
    killedCommit("sealed delta", "TamperShield=True\nTamperShieldKey=seal text\n");
}

// A run whose upload folder is refused (another user could change it)
// makes no copy, so it keeps nothing either: the next run sends a full
// inventory, not a delta against one the server never had.
TEST(SxtrackRunSequence, ARunWhoseUploadFolderIsRefusedKeepsNothing) {
    SxtrackT run(deltaIni());
    ASSERT_EQ(0, mkdir(run.file("data").c_str(), 0700));
    ASSERT_EQ(0, mkdir(run.file("data/upload").c_str(), 0700));
    ASSERT_EQ(0, chmod(run.file("data/upload").c_str(), 0777));
    EXPECT_EQ(1, run.run()) << run.log();
    EXPECT_TRUE(holds(run.log(), "is writable by others")) << run.log();
    EXPECT_TRUE(filesIn(run.file("data/inventory")).empty()) << "nothing kept";
    EXPECT_FALSE(holds(cmntest::readFile(run.ini()), "\nGeneration=")) << cmntest::readFile(run.ini());

    ASSERT_EQ(0, chmod(run.file("data/upload").c_str(), 0755));
    EXPECT_EQ(0, run.run()) << run.log();
    const std::vector<std::string> copies = filesIn(run.file("data/upload"));
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ("Full", kindOf(copies[0]));
    expectNothingLost(run);
}

// With IncrementalDiff each run's whole inventory becomes the next base: a
// run refused after it made its inventory leaves the base as it was, so
// the next delta is made against what the server was last handed.
TEST(SxtrackRunSequence, ARefusedIncrementalRunLeavesTheBaseAsItWas) {
    SxtrackT run(sxttest::baseIni("TempDirectory=$(CommonAppDataFolder)/tmp\n", "Difference=True\nIncrementalDiff=True\n"));
    ASSERT_EQ(0, run.run()) << run.log();
    const std::string base = sxttest::keptInventory(run).m_text;
    ASSERT_FALSE(base.empty());
    sxttest::passSecondBoundary();  // this run's inventory has a time of its own
    ASSERT_EQ(0, chmod(run.file("data/upload").c_str(), 0777));
    EXPECT_EQ(1, run.run()) << run.log();
    EXPECT_EQ(base, sxttest::keptInventory(run).m_text);
    EXPECT_TRUE(holds(cmntest::readFile(run.ini()), "\nGeneration=Full\n")) << cmntest::readFile(run.ini());
    ASSERT_EQ(0, chmod(run.file("data/upload").c_str(), 0755));
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_TRUE(holds(run.log(), "Generating an inventory delta (generation 1 of 9)")) << run.log();
    std::vector<std::string> kinds;
    for (const std::string& copy : filesIn(run.file("data/upload"))) kinds.push_back(kindOf(copy));
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ((std::vector<std::string>{"Difference 1", "Full"}), kinds);
}

mode_t modeOf(const std::string& p_Path) {
    struct stat st;
    return lstat(p_Path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The inventory that takes the kept one's place has what a plain create
// gives (0644 under an open file-creation mask), and then the mode the
// kept one was given.
TEST(SxtrackRunSequence, TheKeptInventoryHasTheModeOfThePlaceItTakes) {
    SxtrackT run;
    run.m_program = {"/bin/sh", "-c", "umask 000 && exec \"$0\" \"$@\"", SXTRACK_PROGRAM};
    ASSERT_EQ(0, run.run()) << run.log();
    const std::vector<std::string> inventories = filesIn(run.file("data/inventory"));
    ASSERT_EQ(1u, inventories.size()) << "one kept inventory\n" << run.log();
    const std::string kept = inventories[0];
    EXPECT_EQ(0644U, modeOf(kept));
    ASSERT_EQ(0, chmod(kept.c_str(), 0600));
    ASSERT_EQ(0, run.run()) << run.log();
    EXPECT_EQ(0600U, modeOf(kept));
}

// The default upload folder (no UploadDirectory) on a file system that is
// full: a full run, whose compress fails there, leaves the copy that waits
// unsent where it was, and its kept inventory as it was.
TEST(SxtrackRunSequence, AFullDiskLeavesTheWaitingCopies) {
    if (geteuid() != 0) GTEST_SKIP() << "a small file system of the test's own needs a mount namespace (root)";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    SxtrackT run;
    const std::string scanned = run.file("programs");
    const std::string ini = "[Corvane]\nLogModules=default\nLogLevel=A-z\n[Corvane\\Tracker\\CurrentVersion]\n"
                            "UserInteractionLevel=QUIET\nUpload=False\nPackageDatabaseTypes=IA\n" +
                            sxttest::fileSystemLine(run.file("")) +
                            "MachineInventoryDirectory=$(CommonAppDataFolder)/inventory\n";
    ASSERT_TRUE(cmntest::writeFile(run.ini(), sxttest::withOwnTemp(ini)));
    ASSERT_EQ(0, run.run()) << run.log();
    const std::string folder = run.file("data/uploads/Inventories");
    const std::vector<std::string> waiting = filesIn(folder);
    ASSERT_EQ(1u, waiting.size()) << run.log();
    const std::string kept = sxttest::keptInventory(run).m_text;
    ASSERT_EQ(0, mkdir(run.file("saved").c_str(), 0700));
    const std::string name = waiting[0].substr(waiting[0].rfind('/') + 1);
    ASSERT_EQ(0, rename(waiting[0].c_str(), run.file("saved/" + name).c_str()));
    // This run's inventory is larger: what the waiting copy's removal
    // would free does not hold its copy.
    ASSERT_EQ(0, mkdir(scanned.c_str(), 0755));
    for (int i = 0; i < 600; ++i) {
        const std::string program = scanned + "/program-" + std::to_string(i * 7919) + "-" + std::to_string(i);
        ASSERT_TRUE(cmntest::writeFile(program, "#!/bin/sh\n"));
        ASSERT_EQ(0, chmod(program.c_str(), 0755));
    }
    run.arg("-oIncludeDirectory=" + scanned);

    // In a mount namespace of its own the folder is a small file system,
    // filled but for the waiting copy (the filling lies in a folder of its
    // own); what the run left there is listed afterwards.
    sxttest::passSecondBoundary();
    run.m_program = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                     "dir=$0; saved=$1; listing=$2; shift 2; "
                     "mount -t tmpfs -o size=256k none \"$dir\" && cp -p \"$saved\"/* \"$dir\"/ && "
                     "mkdir \"$dir/full\" && { head -c 1000000 /dev/zero > \"$dir/full/filler\" 2>/dev/null; "
                     "\"$@\"; status=$?; ls -A \"$dir\" > \"$listing\"; exit $status; }",
                     folder, run.file("saved"), run.file("listing"), SXTRACK_PROGRAM};
    EXPECT_EQ(6, run.run()) << run.log() << cmntest::readFile(run.file("out.txt"));
    EXPECT_TRUE(sxttest::inOrder(run.log(), {"No space left on device", "could not compress the inventory"}))
        << run.log();
    EXPECT_EQ("full\n" + name + "\n", cmntest::readFile(run.file("listing")));
    EXPECT_EQ(kept, sxttest::keptInventory(run).m_text);
}

}  // namespace
