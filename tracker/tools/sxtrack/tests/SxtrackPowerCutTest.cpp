// What a run says it kept survives a power cut on a file system that does
// not order its metadata: the data folder and the settings file on an ext2
// image, the image copied as it stands right after the run (what reached
// the disk), e2fsck on the copy, and the copy mounted and run again. The
// copy a run made is whole under its final name whenever the settings file
// holds its Generation, the kept inventory is whole, and the next run
// loses no Generation, whether the runs' copies wait or reach a server.
// The real sxtrack, each run in a mount namespace of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/NginxC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackLoopImage.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace sxtpowercut {

using sxttest::filesIn;
using sxttest::holds;
using sxttest::SxtrackT;

std::string imageProblem() {
    return sxttest::loopImageProblem({"/usr/sbin/mkfs.ext2", "/usr/sbin/e2fsck", "/usr/sbin/losetup"});
}

// Mounts the image $1 at $2, runs the program and what follows $4, then
// copies the image as it stands to $3 (the cut) and what the mount holds
// to $4 (what the run left, for its log).
const char c_launcher[] =
    "img=$1; mnt=$2; cut=$3; left=$4; shift 4; mount -o loop \"$img\" \"$mnt\" || exit 90; \"$@\"; "
    "st=$?; cp --sparse=always \"$img\" \"$cut\" || exit 91; cp -a \"$mnt/.\" \"$left\" || exit 92; exit $st";

// The runs of one configuration whose settings file and data folder lie on
// an ext2 image mounted at "mnt" for each run.
class CutRunsT {
public:
    CutRunsT() {
        m_run.m_env = {{"CORVANECONFIGINI", mnt() + "/one.ini"}, {"CORVANEDATADIR", mnt() + "/data"}};
    }
    std::string mnt() const { return m_run.file("mnt"); }
    SxtrackT& run() { return m_run; }

    // The image made from the configuration p_Ini (its settings file) and
    // an empty data folder.
    ::testing::AssertionResult makeImage(const std::string& p_Ini) {
        const std::string seed = m_run.file("seed");
        if (mkdir(seed.c_str(), 0700) != 0 || mkdir((seed + "/data").c_str(), 0700) != 0 ||
            mkdir(mnt().c_str(), 0700) != 0 || mkdir(m_run.file("tree").c_str(), 0700) != 0 ||
            !cmntest::writeFile(seed + "/one.ini", p_Ini) || chmod((seed + "/one.ini").c_str(), 0600) != 0) {
            return ::testing::AssertionFailure() << "no seed";
        }
        const testsupport::ToolResultT made = testsupport::runTool(
            {"/usr/sbin/mkfs.ext2", "-q", "-F", "-d", seed, image(0), "16M"}, "", true);
        if (made.m_status != 0) return ::testing::AssertionFailure() << made.m_out;
        return ::testing::AssertionSuccess();
    }

    // Run p_N on the image p_From made (0: the image as the runs before left
    // it, whole once unmounted; else the cut of that run, mended by
    // e2fsck): its exit status; its cut is image(p_N).
    int runOn(int p_N, int p_From) {
        const std::string left = m_run.file("left" + std::to_string(p_N));
        if (mkdir(left.c_str(), 0700) != 0) return -2;
        m_run.m_program = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                           c_launcher, "sh", image(p_From), mnt(), image(p_N), left, SXTRACK_PROGRAM};
        const int status = m_run.run();
        m_log = cmntest::readFile(m_run.file("out.txt")) + cmntest::readFile(left + "/data/log/tracker.log");
        // A cut may leave a log's unsynced tail as zeros.
        m_log.erase(std::remove(m_log.begin(), m_log.end(), '\0'), m_log.end());
        return status;
    }
    const std::string& log() const { return m_log; }

    // e2fsck on the cut of run p_N: empty when the image is whole now.
    std::string mend(int p_N) const {
        const testsupport::ToolResultT checked =
            testsupport::runTool({"/usr/sbin/e2fsck", "-fy", image(p_N)}, "", true);
        // 0: no errors; 1: errors corrected.
        return checked.m_status <= 1 ? std::string() : checked.m_out;
    }

    // What the image of run p_N holds, copied out to "seen" + p_N.
    std::string open(int p_N) const {
        const std::string seen = m_run.file("seen" + std::to_string(p_N));
        const std::string script = "mount -o loop,ro \"$0\" \"$1\" && cp -a \"$1/.\" \"$2\"";
        (void)mkdir(seen.c_str(), 0700);
        const testsupport::ToolResultT copied = testsupport::runTool(
            {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", script, image(p_N),
             mnt(), seen},
            "", true);
        EXPECT_EQ(0, copied.m_status) << copied.m_out;
        return seen;
    }

private:
    std::string image(int p_N) const { return m_run.file("image" + std::to_string(p_N)); }

    SxtrackT m_run;
    std::string m_log;
};

// The value of Generation in the settings file's text p_Ini.
std::string generationIn(const std::string& p_Ini) {
    const size_t at = p_Ini.find("\nGeneration=");
    if (at == std::string::npos) return std::string();
    const size_t from = at + 12;
    return p_Ini.substr(from, p_Ini.find('\n', from) - from);
}

// How the runs end: their copies wait (no upload), or the server takes
// each and the run removes it.
struct CutCaseT {
    const char* m_What;
    bool m_Delivers;
};

// The kinds of the copies the server p_Web holds, sorted.
std::vector<std::string> heldKinds(const testsupport::NginxC& p_Web) {
    std::vector<std::string> kinds;
    for (const std::string& copy : filesIn(p_Web.Root() + "/upload/Inventories")) {
        kinds.push_back(sxttest::kindOf(copy));
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// A full run, then a delta run cut right after it ended: the cut holds the
// delta's copy under its final name wherever it holds its Generation
// (where the copy was delivered, the removal may not have reached the
// disk: the copy is then whole under that name, or gone), and a whole kept
// inventory. The run on the cut then makes the next delta, and every
// Generation waits to be sent, or is at the server.
void cutAfterARun(const CutCaseT& p_Case) {
    testsupport::NginxC web;
    if (p_Case.m_Delivers) ASSERT_TRUE(web.Start(testsupport::NginxOptionsT())) << web.Log();
    CutRunsT runs;
    if (p_Case.m_Delivers) sxttest::installUploadLibraries(runs.run());
    ASSERT_TRUE(runs.makeImage(
        sxttest::dataFolderIni(runs.run(), runs.mnt() + "/data", p_Case.m_Delivers ? web.Port() : 0)));
    const std::string tree = runs.run().file("tree/");
    ASSERT_TRUE(cmntest::writeFile(tree + "p1.dat", "p1"));
    ASSERT_EQ(0, runs.runOn(1, 0)) << runs.log();
    sxttest::passSecondBoundary();
    ASSERT_TRUE(cmntest::writeFile(tree + "p2.dat", "p2"));
    ASSERT_EQ(0, runs.runOn(2, 0)) << runs.log();
    ASSERT_TRUE(holds(runs.log(), "generation 1 of")) << runs.log();

    const std::string mended = runs.mend(2);
    ASSERT_TRUE(mended.empty()) << mended;
    const std::string seen = runs.open(2);
    // The Generation's save is synced: the run ended after it.
    EXPECT_EQ("1", generationIn(cmntest::readFile(seen + "/one.ini")));
    const std::vector<std::string> waiting = sxttest::waitingKinds(seen + "/data");
    if (p_Case.m_Delivers) {
        EXPECT_TRUE(waiting.empty() || waiting == std::vector<std::string>{"Difference 1"})
            << ::testing::PrintToString(waiting);
    } else {
        EXPECT_EQ((std::vector<std::string>{"Full", "Difference 1"}), waiting);
    }
    const std::string kept = cmntest::readFile(seen + "/data/inventory/kept.sxi");
    EXPECT_TRUE(holds(kept, "<?xml") && !holds(kept, "tracker.run")) << kept;

    sxttest::passSecondBoundary();
    ASSERT_TRUE(cmntest::writeFile(tree + "p3.dat", "p3"));
    EXPECT_EQ(0, runs.runOn(3, 2)) << runs.log();
    // A temporary whose removal did not reach the disk (the delta) may be
    // removed again; no copy is.
    EXPECT_FALSE(holds(runs.log(), "Removed '" + runs.mnt() + "/data/upload/")) << runs.log();
    const std::vector<std::string> after = sxttest::waitingKinds(runs.run().file("left3/data"));
    if (p_Case.m_Delivers) {
        EXPECT_TRUE(after.empty()) << ::testing::PrintToString(after) << runs.log();
        EXPECT_EQ((std::vector<std::string>{"Difference 1", "Difference 2", "Full"}), heldKinds(web)) << runs.log();
    } else {
        EXPECT_EQ((std::vector<std::string>{"Full", "Difference 1", "Difference 2"}), after) << runs.log();
    }
}

TEST(SxtrackPowerCut, ACutAfterARunKeepsWhatItSaysItKept) {
    const std::string problem = imageProblem();
    if (!problem.empty()) GTEST_SKIP() << problem;
    cutAfterARun({"its copy waits", false});
}

TEST(SxtrackPowerCut, ACutAfterARunThatDeliveredLosesNoGeneration) {
    const std::string problem = imageProblem();
    if (!problem.empty()) GTEST_SKIP() << problem;
    DAEMON_REQUIRED("nginx");
    cutAfterARun({"its copy delivered", true});
}

}  // namespace sxtpowercut
