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

#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::filesIn;
using sxttest::SxtrackT;

bool holds(const std::string& p_Text, const std::string& p_Part) { return p_Text.find(p_Part) != std::string::npos; }

std::string unzipped(const std::string& p_Path) { return testsupport::runTool({"gzip", "-dc", p_Path}).m_out; }

// Type and generation of a copy, as the server reads them: "Full", or
// "Difference N".
std::string kindOf(const std::string& p_Copy) {
    const std::string text = unzipped(p_Copy);
    if (holds(text, "Type=\"Full\"")) return "Full";
    const size_t at = text.find("Type=\"Difference\" Generation=\"");
    if (at == std::string::npos) return "?";
    const size_t from = at + 30;
    return "Difference " + text.substr(from, text.find('"', from) - from);
}

// Deltas asked for, each copy under a name of its own (the default names).
std::string deltaIni() { return sxttest::baseIni("", "Difference=True\n"); }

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

// Where a run is killed: at the event of m_Mask in m_Folder (below the
// test's folder) that names an entry m_Name accepts, once m_Skip such
// events have passed.
struct KillPointT {
    const char* m_What;
    const char* m_Folder;
    uint32_t m_Mask;
    const char* m_Name;
    bool m_Prefix;  // m_Name is a prefix of the entry's name
    int m_Skip;
};

bool matches(const KillPointT& p_At, const char* p_Entry) {
    const size_t n = std::strlen(p_At.m_Name);
    return p_At.m_Prefix ? std::strncmp(p_Entry, p_At.m_Name, n) == 0 : std::strcmp(p_Entry, p_At.m_Name) == 0;
}

// Starts the run and kills it (SIGKILL) at p_At; true when it was killed
// there, false when it ended first.
bool killAt(SxtrackT& p_Run, const KillPointT& p_At) {
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, p_Run.file(p_At.m_Folder).c_str(), p_At.m_Mask);
    p_Run.start();
    bool killed = false;
    int skip = p_At.m_Skip;
    const testsupport::DeadlineC deadline;
    while (!killed && deadline.msLeft() > 0 && kill(p_Run.pid(), 0) == 0) {
        pollfd p = {watch, POLLIN, 0};
        if (poll(&p, 1, std::min(deadline.msLeft(), 50)) <= 0) continue;
        alignas(inotify_event) char buf[4096];
        const ssize_t got = read(watch, buf, sizeof buf);
        for (ssize_t at = 0; at < got && !killed;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buf + at);
            if (event->len > 0 && matches(p_At, event->name) && skip-- == 0) {
                kill(p_Run.pid(), SIGKILL);
                killed = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    p_Run.wait();
    return killed;
}

bool killWhenKept(SxtrackT& p_Run) {
    return killAt(p_Run, {"kept", "data/inventory", IN_CREATE | IN_MOVED_TO, "vm.sxi", false, 0});
}

// A machine's first run, killed (a reboot, a cron time-out) the moment its
// inventory is kept: the next run sends nothing the server cannot place.
TEST(SxtrackRunSequence, AFirstRunKilledOnceItsInventoryIsKeptLosesNothing) {
    SxtrackT run(deltaIni());
    ASSERT_EQ(0, mkdir(run.file("data").c_str(), 0700));
    ASSERT_EQ(0, mkdir(run.file("data/inventory").c_str(), 0700));
    const bool killed = killWhenKept(run);
    SCOPED_TRACE(killed ? "killed when kept" : "ended before the kill");
    const std::vector<std::string> afterKill = filesIn(run.file("data/upload"));
    if (killed) {
        EXPECT_EQ(1u, afterKill.size()) << "the copy is safe before the inventory is kept";
    }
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
        {"inventory kept", "data/inventory", IN_MOVED_TO, "vm.sxi", false, 0},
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
    const std::string kept = run.file("data/inventory/vm.sxi");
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
    SxtrackT run;
    const std::string scanned = run.file("programs");
    const std::string ini = "[Corvane]\nLogModules=default\nLogLevel=A-z\n[Corvane\\Tracker\\CurrentVersion]\n"
                            "UserInteractionLevel=QUIET\nUpload=False\nPackageDatabaseTypes=IA\n" +
                            sxttest::fileSystemLine(run.file("")) +
                            "MachineInventoryDirectory=$(CommonAppDataFolder)/inventory\n";
    ASSERT_TRUE(cmntest::writeFile(run.ini(), ini));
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
