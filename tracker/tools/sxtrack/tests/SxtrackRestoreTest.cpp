// A data folder that comes back from a copy or a snapshot loses nothing: a
// delta run killed just before its copy's final rename, then the data
// folder restored at the same path with other inode numbers (cp -a from a
// backup) or on another device (a btrfs snapshot put in its place). The
// next run judges the killed run's record by the names in its folders:
// the copy never got its name, so the commit is dropped, the killed run's
// temporaries go, and the Generation that copy carried is made again and
// waits to be sent. The real sxtrack, killed from inside at the rename
// that records the commit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackLoopImage.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace sxtrestore {

using sxttest::holds;
using sxttest::SxtrackT;

// Runs the program (what follows $3) with the subvolume $3 of the btrfs
// image $1 mounted at $2, the data folder; what it holds is copied to
// "$2.left" after it.
const char c_snapshotLauncher[] =
    "img=$1; data=$2; vol=$3; shift 3; mount -o loop,subvol=\"$vol\" \"$img\" \"$data\" || exit 90; \"$@\"; "
    "st=$?; rm -rf \"$data.left\"; cp -a \"$data/.\" \"$data.left\" || exit 92; exit $st";

// Puts the data folder $0 as it stands into a subvolume of a new btrfs
// image $1 (mounted at $2 for it), and a snapshot of that subvolume beside
// it: "snap", the folder as a snapshot restores it.
const char c_snapshotMaker[] =
    "mkfs.btrfs -q -f \"$1\" >/dev/null && mount -o loop \"$1\" \"$2\" && btrfs -q subvolume create \"$2/vol\" && "
    "cp -a \"$0/.\" \"$2/vol/\" && chmod 0700 \"$2/vol\" && btrfs -q subvolume snapshot \"$2/vol\" \"$2/snap\"";

// One way of putting the data folder back.
struct RestoreT {
    const char* m_What;
    bool m_Btrfs;  // the data folder a btrfs subvolume, put back from its snapshot
};

std::vector<std::string> temporariesIn(const std::string& p_Data) {
    std::vector<std::string> left;
    for (const std::string& file : sxttest::filesIn(p_Data)) {
        const std::string name = file.substr(file.rfind('/') + 1);
        if (name.compare(0, 3, "tqm") == 0 || name.compare(0, 12, "tracker.run.") == 0) left.push_back(file);
    }
    return left;
}

void killedThenRestored(const RestoreT& p_Restore) {
    SxtrackT run;
    ASSERT_EQ(0, mkdir(run.file("tree").c_str(), 0700));
    ASSERT_TRUE(cmntest::writeFile(run.file("tree/p1.dat"), "p1"));
    ASSERT_TRUE(cmntest::writeFile(run.ini(), sxttest::dataFolderIni(run, run.file("data"))));
    const std::string data = run.file("data");
    ASSERT_EQ(0, run.run()) << run.log();
    sxttest::passSecondBoundary();
    ASSERT_TRUE(cmntest::writeFile(run.file("tree/p2.dat"), "p2"));
    // The record's second write names the commit, just before the copy's
    // final rename.
    ASSERT_TRUE(sxttest::killAt(run, {"commit recorded", "data", IN_MOVED_TO, "tracker.run.", true, 1})) << run.log();

    // Put back at the same path: a copy (new inode numbers), or a btrfs
    // snapshot mounted there (another device).
    std::string seen = data;
    if (p_Restore.m_Btrfs) {
        const std::string image = run.file("image");
        const std::string mnt = run.file("mnt");
        ASSERT_EQ(0, mkdir(mnt.c_str(), 0700));
        const int file = open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_TRUE(file >= 0 && ftruncate(file, 128 << 20) == 0 && close(file) == 0);
        const testsupport::ToolResultT made = testsupport::runTool(
            {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", c_snapshotMaker, data,
             image, mnt},
            "", true);
        ASSERT_EQ(0, made.m_status) << made.m_out;
        run.m_program = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                         c_snapshotLauncher, "sh", image, data, "snap", SXTRACK_PROGRAM};
        seen = data + ".left";
    } else {
        const std::string script = "cp -a \"$0\" \"$0.backup\" && rm -rf \"$0\" && cp -a \"$0.backup\" \"$0\" && "
                                   "rm -rf \"$0.backup\"";
        const testsupport::ToolResultT copied = testsupport::runTool({"/bin/sh", "-c", script, data}, "", true);
        ASSERT_EQ(0, copied.m_status) << copied.m_out;
    }
    sxttest::passSecondBoundary();
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt"));
    const std::string said = cmntest::readFile(run.file("out.txt")) + cmntest::readFile(seen + "/log/tracker.log");
    EXPECT_TRUE(holds(said, "had not given its copy its name")) << said;
    EXPECT_FALSE(holds(said, "its commit is finished now")) << said;
    EXPECT_EQ((std::vector<std::string>{"Full", "Difference 1"}), sxttest::waitingKinds(seen)) << said;
    EXPECT_TRUE(temporariesIn(seen).empty()) << said;
}

TEST(SxtrackRestore, ACopyOfTheDataFolderLosesNoGeneration) { killedThenRestored({"cp -a", false}); }

TEST(SxtrackRestore, ASnapshotOfTheDataFolderLosesNoGeneration) {
    const std::string problem = sxttest::loopImageProblem({"/usr/sbin/mkfs.btrfs", "/usr/bin/btrfs"});
    if (!problem.empty()) GTEST_SKIP() << problem;
    killedThenRestored({"btrfs snapshot", true});
}

}  // namespace sxtrestore
