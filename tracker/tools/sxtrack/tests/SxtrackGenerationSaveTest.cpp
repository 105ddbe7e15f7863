// The Generation the next delta counts from, and the run record that holds
// the commit, when their writes fail (an entry at the lock file's name, a
// full disk at a chosen call): the run that met the failure never ends 0,
// its words say why, no record stays but one whose commit is unfinished,
// and the server is never handed one Generation twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/DaemonC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackFtpBoxes.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace {

using sxttest::copiesInOrder;
using sxttest::holds;
using sxttest::kindOf;
using sxttest::SxtrackT;

const char c_copies[] = "data/upload/Inventories";

std::string deltaIni(const std::string& p_Tracker = "") {
    return sxttest::baseIni("", "Difference=True\nHardware=False\nPackageDatabaseTypes=IA\n" + p_Tracker);
}

// The kinds of the copies the run's upload folder holds, oldest first.
std::vector<std::string> kindsSent(const SxtrackT& p_Run) {
    std::vector<std::string> kinds;
    for (const std::string& copy : copiesInOrder(p_Run.file(c_copies))) kinds.push_back(kindOf(copy));
    return kinds;
}

// An entry at the settings file's lock file's name that no save uses: the
// delta run cannot save its Generation, ends with 114 and names the entry
// and its owner; the Generation in the file stays as it was.
TEST(SxtrackGenerationSave, AnEntryAtTheLockFilesNameFailsTheRun) {
    const struct {
        const char* m_case;
        const char* m_kind;
        bool m_otherUser;
    } cases[] = {
        {"a link of the running user's", "a symbolic link", false},
        {"another user's link", "a symbolic link", true},
        {"another user's file", "a file", true},
        {"another user's FIFO", "a FIFO", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_case);
        if (c.m_otherUser && geteuid() != 0) continue;  // only root gives an entry away
        SxtrackT run(deltaIni("UserInteractionLevel=Auto\n"));
        ASSERT_EQ(0, run.run()) << run.log();
        const std::string lock = run.ini() + ".lck";
        const std::string kind = c.m_kind;
        if (kind == "a symbolic link") {
            ASSERT_EQ(0, symlink(run.file("elsewhere").c_str(), lock.c_str()));
        } else if (kind == "a file") {
            ASSERT_TRUE(cmntest::writeFile(lock, ""));
        } else {
            ASSERT_EQ(0, mkfifo(lock.c_str(), 0644));
        }
        const uid_t owner = c.m_otherUser ? 65534 : geteuid();
        ASSERT_EQ(0, lchown(lock.c_str(), owner, static_cast<gid_t>(-1)));
        sxttest::passSecondBoundary();
        EXPECT_EQ(114, run.run()) << run.log();
        const std::string words = "ERROR: The Generation was not saved in '" + run.ini() + "': its lock file '" +
                                  lock + "' is " + kind + " owned by uid " + std::to_string(owner) +
                                  ", which a save never uses: have it removed";
        EXPECT_TRUE(holds(run.log(), words)) << run.log();
        EXPECT_TRUE(holds(cmntest::readFile(run.file("out.txt")), words)) << cmntest::readFile(run.file("out.txt"));
        EXPECT_TRUE(holds(cmntest::readFile(run.ini()), "\nGeneration=Full\n")) << cmntest::readFile(run.ini());
        EXPECT_EQ((std::vector<std::string>{"Full", "Difference 1"}), kindsSent(run)) << run.log();
    }
}

// A settings file that cannot be replaced: with Difference=False every run
// ends 0 with its copy, since the Generation it would save ("Full") is
// what the file holds; a delta run, which must save, ends with 114 and
// says why in the system's words (p_Words; none: not tried).
struct UnreplaceableT {
    const char* m_words;
    bool m_immutable;  // chattr +i, else its lock held by another process
    int m_runs;
};

void fullRunsOn(const UnreplaceableT& p_Case) {
    SxtrackT run(sxttest::baseIni("", "Hardware=False\nPackageDatabaseTypes=IA\n"));
    ASSERT_EQ(0, run.run()) << run.log();
    ASSERT_TRUE(holds(cmntest::readFile(run.ini()), "\nGeneration=Full\n")) << cmntest::readFile(run.ini());
    const std::string lock = run.ini() + ".lck";
    int held = -1;
    if (p_Case.m_immutable) {
        const testsupport::ToolResultT set = testsupport::runTool({"chattr", "+i", run.ini()}, "", true);
        ASSERT_EQ(0, set.m_status) << "chattr +i: " << set.m_out;
    } else {
        held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ASSERT_EQ(0, fcntl(held, F_SETLK, &whole));
    }
    for (int n = 2; n <= 1 + p_Case.m_runs; ++n) {
        sxttest::passSecondBoundary();
        EXPECT_EQ(0, run.run()) << run.log();
        EXPECT_EQ(std::vector<std::string>(static_cast<size_t>(n), "Full"), kindsSent(run)) << run.log();
    }
    if (*p_Case.m_words != '\0') {
        sxttest::passSecondBoundary();
        run.m_args = {"-oDifference=True"};
        EXPECT_EQ(114, run.run()) << run.log();
        run.m_args.clear();
        EXPECT_TRUE(holds(run.log(), "ERROR: The Generation was not saved in '" + run.ini() + "': " + p_Case.m_words))
            << run.log();
    }
    if (p_Case.m_immutable) {
        EXPECT_EQ(0, testsupport::runTool({"chattr", "-i", run.ini()}, "", true).m_status);
    } else {
        close(held);
    }
}

TEST(SxtrackGenerationSave, AnImmutableSettingsFileStopsNoFullRun) {
    if (geteuid() != 0) GTEST_SKIP() << "only root sets the immutable flag";
    fullRunsOn({"the settings file is read-only and cannot be replaced (Operation not permitted: an immutable file)",
                true, 4});
}

// A held lock costs each run the save's wait at its start: one run shows it.
TEST(SxtrackGenerationSave, ASettingsFileWhoseLockStaysHeldStopsNoFullRun) { fullRunsOn({"", false, 1}); }

// A delta run whose Generation cannot be saved (an immutable settings
// file) and whose upload fails too (nothing listens at the server's port):
// it ends with the upload's failure, and both are said on the terminal.
TEST(SxtrackGenerationSave, AnUnsavedGenerationIsSaidWhenTheUploadFailsToo) {
    if (geteuid() != 0) GTEST_SKIP() << "only root sets the immutable flag";
    SxtrackT run(sxtftp::configuration(testsupport::freeLoopbackPort(), "/in", "agent",
                                       "", true));
    // The level at which the run's end failure reaches the terminal too.
    std::string ini = cmntest::readFile(run.ini());
    const size_t quiet = ini.find("UserInteractionLevel=QUIET");
    ASSERT_NE(std::string::npos, quiet);
    ini.replace(quiet, 26, "UserInteractionLevel=Auto");
    ASSERT_TRUE(cmntest::writeFile(run.ini(), ini + "Difference=True\nHardware=False\nPackageDatabaseTypes=IA\n"));
    sxttest::installUploadLibraries(run);
    EXPECT_NE(0, run.run()) << run.log();
    // The full copy gone as if sent: the next run makes a delta.
    for (const std::string& copy : sxttest::filesIn(run.file("data/upload"))) ASSERT_EQ(0, unlink(copy.c_str()));
    sxttest::passSecondBoundary();
    ASSERT_EQ(0, testsupport::runTool({"chattr", "+i", run.ini()}, "", true).m_status);
    const int status = run.run();
    EXPECT_EQ(0, testsupport::runTool({"chattr", "-i", run.ini()}, "", true).m_status);
    EXPECT_EQ(7, status) << run.log();
    const std::string said = cmntest::readFile(run.file("out.txt"));
    EXPECT_TRUE(holds(said, "The Generation was not saved in '" + run.ini() + "'")) << said;
    EXPECT_TRUE(holds(said, "could not upload")) << said << run.log();
}

// The run's program under strace, tracing p_Calls into strace.txt and,
// with p_Inject, injecting that (leaks are not looked for under a tracer).
void underStrace(SxtrackT& p_Run, const std::string& p_Calls, const std::string& p_Inject) {
    p_Run.m_program = {"/usr/bin/strace", "-f", "-qq", "-o", p_Run.file("strace.txt"), "-e", "trace=" + p_Calls};
    if (!p_Inject.empty()) {
        p_Run.m_program.push_back("-e");
        p_Run.m_program.push_back("inject=" + p_Inject);
    }
    p_Run.m_program.push_back(SXTRACK_PROGRAM);
    p_Run.set("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0");
}

// How many calls of p_Call strace saw before the rename that gave the copy
// named p_Copy its name.
int callsBeforeCopy(const SxtrackT& p_Run, const std::string& p_Call, const std::string& p_Copy) {
    std::ifstream in(p_Run.file("strace.txt"));
    int calls = 0;
    for (std::string line; std::getline(in, line);) {
        if (holds(line, "rename") && holds(line, p_Copy)) return calls;
        if (holds(line, " " + p_Call + "(") || line.compare(0, p_Call.size() + 1, p_Call + "(") == 0) ++calls;
    }
    return -1;
}

std::vector<std::string> recordsIn(const SxtrackT& p_Run) {
    std::vector<std::string> records;
    for (const std::string& file : sxttest::filesIn(p_Run.file("data"))) {
        if (holds(file.substr(file.rfind('/')), "/tracker.run.")) records.push_back(file);
    }
    return records;
}

// A delta run whose every fsync fails from the first after its copy's
// final rename on (ENOSPC, as a full disk or a thin volume gives it): the
// copy has its name, the Generation is not saved, and the run ends with
// 114, its record left with the commit. The next run finishes that commit
// before anything else and counts on from it: the server is handed each
// Generation once.
TEST(SxtrackGenerationSave, ACommitWhoseGenerationWasNotSavedIsFinishedByTheNextRun) {
    DAEMON_REQUIRED("strace");
    for (const char* incremental : {"False", "True"}) {
        SCOPED_TRACE(std::string("IncrementalDiff=") + incremental);
        const std::string ini = deltaIni(std::string("IncrementalDiff=") + incremental + "\n");
        SxtrackT counted(ini);
        SxtrackT run(ini);
        ASSERT_EQ(0, counted.run()) << counted.log();
        ASSERT_EQ(0, run.run()) << run.log();
        sxttest::passSecondBoundary();
        underStrace(counted, "fsync,rename,renameat,renameat2", "");
        ASSERT_EQ(0, counted.run()) << counted.log();
        const int before = callsBeforeCopy(counted, "fsync", "(1).sxi.gz");
        ASSERT_GT(before, 0) << cmntest::readFile(counted.file("strace.txt"));

        underStrace(run, "fsync", "fsync:error=ENOSPC:when=" + std::to_string(before + 1) + "+");
        const int status = run.run();
        EXPECT_EQ(114, status) << run.log();
        // The first sync after the rename is the upload folder's, which
        // makes the copy's name durable.
        EXPECT_TRUE(holds(run.log(), "ERROR: The Generation was not saved in '" + run.ini() + "': the name '"))
            << run.log();
        EXPECT_TRUE(holds(run.log(), "its folder's sync failed: No space left on device; the copy '")) << run.log();
        EXPECT_TRUE(holds(run.log(), "has its name, and the next run finishes what its name commits")) << run.log();
        EXPECT_EQ(1U, recordsIn(run).size()) << run.log();
        EXPECT_TRUE(holds(cmntest::readFile(run.ini()), "\nGeneration=Full\n")) << cmntest::readFile(run.ini());

        run.m_program = {SXTRACK_PROGRAM};
        for (int i = 0; i < 2; ++i) {
            sxttest::passSecondBoundary();
            EXPECT_EQ(0, run.run()) << run.log();
        }
        EXPECT_EQ((std::vector<std::string>{"Full", "Difference 1", "Difference 2", "Difference 3"}), kindsSent(run))
            << run.log();
        EXPECT_TRUE(holds(cmntest::readFile(run.ini()), "\nGeneration=3\n")) << cmntest::readFile(run.ini());
        EXPECT_TRUE(recordsIn(run).empty()) << run.log();
    }
}

// The data folder's sync after the rename of a record's write fails: the
// record is in place and counts as written (it goes when the run ends),
// and the words say which step failed. At the first write the run goes
// on; at the commit's the copy never gets its name (130).
TEST(SxtrackGenerationSave, ARecordInPlaceAfterAFailedFolderSyncIsNotLeftBehind) {
    DAEMON_REQUIRED("strace");
    const struct {
        const char* m_case;
        int m_write;  // the record's write, from 1
        int m_status;
        const char* m_kinds;
    } cases[] = {
        {"the record's first write", 1, 0, "Full Difference 1 "},
        {"the commit's write", 2, 130, "Full "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_case);
        SxtrackT counted(deltaIni());
        SxtrackT run(deltaIni());
        ASSERT_EQ(0, counted.run()) << counted.log();
        ASSERT_EQ(0, run.run()) << run.log();
        sxttest::passSecondBoundary();
        underStrace(counted, "fsync,rename,renameat,renameat2", "");
        ASSERT_EQ(0, counted.run()) << counted.log();
        // The fsync right after the record's c.m_write-th rename.
        std::ifstream in(counted.file("strace.txt"));
        int fsyncs = 0, renames = 0, at = 0;
        for (std::string line; std::getline(in, line) && at == 0;) {
            if (holds(line, "fsync(")) ++fsyncs;
            if (holds(line, "rename") && holds(line, "\"tracker.run.") && ++renames == c.m_write) at = fsyncs + 1;
        }
        ASSERT_GT(at, 0) << cmntest::readFile(counted.file("strace.txt"));

        underStrace(run, "fsync", "fsync:error=ENOSPC:when=" + std::to_string(at));
        EXPECT_EQ(c.m_status, run.run()) << run.log();
        EXPECT_TRUE(holds(run.log(), "' could not be written: No space left on device (at the sync of the data "
                                     "folder after its rename: the record is in place, and goes when the run ends)"))
            << run.log();
        EXPECT_TRUE(recordsIn(run).empty()) << run.log();
        std::string kinds;
        for (const std::string& kind : kindsSent(run)) kinds += kind + " ";
        EXPECT_EQ(std::string(c.m_kinds), kinds) << run.log();
    }
}

// The calls of p_Call in a trace, and the index (from 1) among them of the
// first whose line holds p_Part (0 when none does).
struct CallCountT {
    int m_Calls = 0;
    int m_At = 0;
};
// strace counts the calls of each process apart (an injection's "when"
// too): with p_Part, only those of the process whose call first holds it.
CallCountT countCalls(const SxtrackT& p_Run, const std::string& p_Call, const std::string& p_Part) {
    const auto isCall = [&](const std::string& p_Line) {
        return holds(p_Line, " " + p_Call + "(") || p_Line.compare(0, p_Call.size() + 1, p_Call + "(") == 0;
    };
    std::vector<std::string> lines;
    std::string process;
    std::ifstream in(p_Run.file("strace.txt"));
    for (std::string line; std::getline(in, line);) {
        if (!isCall(line)) continue;
        if (process.empty() && !p_Part.empty() && holds(line, p_Part)) process = line.substr(0, line.find(' ') + 1);
        lines.push_back(line);
    }
    CallCountT count;
    for (const std::string& line : lines) {
        if (!process.empty() && line.compare(0, process.size(), process) != 0) continue;
        ++count.m_Calls;
        if (count.m_At == 0 && !p_Part.empty() && holds(line, p_Part)) count.m_At = count.m_Calls;
    }
    return count;
}

// Whether the call strace failed in p_Run's trace holds p_Part.
bool injectedCallHolds(const SxtrackT& p_Run, const std::string& p_Part) {
    std::ifstream in(p_Run.file("strace.txt"));
    for (std::string line; std::getline(in, line);)
        if (holds(line, "(INJECTED)")) return holds(line, p_Part);
    return false;
}

// The entries of p_Run's output folders that are temporaries of a run.
std::vector<std::string> temporariesIn(const SxtrackT& p_Run) {
    std::vector<std::string> left;
    for (const std::string& file : sxttest::filesIn(p_Run.file("data"))) {
        const std::string name = file.substr(file.rfind('/') + 1);
        if (name.compare(0, 3, "tqm") == 0 || name.compare(0, 4, ".tqm") == 0 ||
            name.compare(0, 11, "tracker.run") == 0)
            left.push_back(file);
    }
    return left;
}

// A run whose record could not be written (ENOSPC at its renames, as a
// nearly full disk gives it) goes on without it; killed at any of its
// unlinks, it leaves its temporaries, and the next run, with room, removes
// them, though no record names them.
TEST(SxtrackGenerationSave, AKilledRunsTemporariesGoAlsoWithoutItsRecord) {
    DAEMON_REQUIRED("strace");
    const std::string ini = deltaIni("IncrementalDiff=True\nTamperShield=True\nTamperShieldKey=seal\n");
    const std::string renames = "rename,renameat,renameat2";
    // Which rename puts the record in place, and how many unlinks a run
    // without its record makes.
    SxtrackT counted(ini);
    ASSERT_EQ(0, counted.run()) << counted.log();
    underStrace(counted, renames, "");
    ASSERT_EQ(0, counted.run()) << counted.log();
    std::string call;
    int at = 0;
    for (const char* name : {"rename", "renameat", "renameat2"}) {
        const CallCountT count = countCalls(counted, name, "tracker.run.");
        if (count.m_At > 0 && call.empty()) {
            call = name;
            at = count.m_At;
        }
    }
    ASSERT_FALSE(call.empty()) << cmntest::readFile(counted.file("strace.txt"));
    // Every write of the record fails: the run goes on without it, and its
    // commit fails (130) before the copy gets its name; its end removes
    // its temporaries, one unlink each.
    const std::string noRecord = call + ":error=ENOSPC:when=" + std::to_string(at) + "+";
    underStrace(counted, "unlink,unlinkat," + call, noRecord);
    ASSERT_EQ(130, counted.run()) << counted.log();
    ASSERT_TRUE(holds(counted.log(), "' could not be written: No space left on device")) << counted.log();

    for (const char* unlink : {"unlink", "unlinkat"}) {
        const int unlinks = countCalls(counted, unlink, "").m_Calls;
        for (int k = 1; k <= unlinks; ++k) {
            SCOPED_TRACE(std::string("killed at ") + unlink + " " + std::to_string(k) + " of " + std::to_string(unlinks));
            SxtrackT run(ini);
            ASSERT_EQ(0, run.run()) << run.log();
            sxttest::passSecondBoundary();
            underStrace(run, "unlink,unlinkat," + call, noRecord);
            run.m_program.insert(run.m_program.end() - 1,
                                 {"-e", "inject=" + std::string(unlink) + ":signal=KILL:when=" + std::to_string(k)});
            (void)run.run();
            run.m_program = {SXTRACK_PROGRAM};
            sxttest::passSecondBoundary();
            EXPECT_EQ(0, run.run()) << run.log();
            EXPECT_EQ(std::vector<std::string>{}, temporariesIn(run)) << run.log();
        }
    }
}

// A run whose settings file lies in its data folder.
std::unique_ptr<SxtrackT> runInDataFolder(const std::string& p_Ini) {
    return std::unique_ptr<SxtrackT>(sxttest::runWithConfigInDataFolder(p_Ini));
}

// The run's program in a mount namespace of its own, where the data folder
// is a small file system holding what the folder held; strace holds the
// run for two seconds after its p_At-th call of p_Rename, the one that
// gives the copy p_Copy its name, and after the next, and after its
// p_AtRenameat-th renameat (the kept inventory's, through its folder, which
// frees the old one's blocks), while the file system
// is filled and kept full: every write from there on fails (ENOSPC). What
// the folder holds is copied back after the run.
void fullAfterRename(SxtrackT& p_Run, const std::string& p_Rename, int p_At, int p_AtRenameat,
                     const std::string& p_Copy) {
    const std::string script =
        "d=$0; c=$1; shift; cp -a \"$d\" \"$d.stage\" && mount -t tmpfs -o size=4m,mode=0700 none \"$d\" && "
        "cp -a \"$d.stage/.\" \"$d/\" && rm -rf \"$d.stage\" || exit 90; \"$@\" & p=$!; "
        "while kill -0 $p 2>/dev/null; do if ls \"$d/upload/Inventories\" 2>/dev/null | grep -qF \"$c\"; then "
        "while kill -0 $p 2>/dev/null; do cat /dev/zero >> \"$d/.filler\" 2>/dev/null; sleep 0.02; done; "
        "break; fi; sleep 0.02; done; wait $p; s=$?; "
        "rm -f \"$d/.filler\"; cp -a \"$d\" \"$d.after\"; exit $s";
    const std::string when = std::to_string(p_At) + ".." + std::to_string(p_At + 1);
    p_Run.m_program = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c", script, p_Run.file("data"), p_Copy,
                       "/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + p_Rename + ",renameat",
                       "-e", "inject=" + p_Rename + ":delay_exit=2000000:when=" + when};
    if (p_Rename != "renameat") {
        p_Run.m_program.push_back("-e");
        p_Run.m_program.push_back("inject=renameat:delay_exit=2000000:when=" + std::to_string(p_AtRenameat));
    }
    p_Run.m_program.push_back(SXTRACK_PROGRAM);
    p_Run.set("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0");
}

// The same with every write failing from the first after the copy's final
// rename (the data folder, the settings file in it, full from then on).
TEST(SxtrackGenerationSave, ACommitWhoseSettingsCouldNotBeWrittenIsFinishedByTheNextRun) {
    if (geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root";
    DAEMON_REQUIRED("strace");
    for (const char* incremental : {"False", "True"}) {
        SCOPED_TRACE(std::string("IncrementalDiff=") + incremental);
        const std::string ini = deltaIni(std::string("IncrementalDiff=") + incremental + "\n");
        std::unique_ptr<SxtrackT> counted = runInDataFolder(ini);
        std::unique_ptr<SxtrackT> run = runInDataFolder(ini);
        ASSERT_EQ(0, counted->run()) << counted->log();
        ASSERT_EQ(0, run->run()) << run->log();
        sxttest::passSecondBoundary();
        underStrace(*counted, "rename,renameat,renameat2", "");
        ASSERT_EQ(0, counted->run()) << counted->log();
        std::string call;
        int at = 0;
        for (const char* name : {"rename", "renameat", "renameat2"}) {
            const CallCountT count = countCalls(*counted, name, "(1).sxi.gz\"");
            if (count.m_At > 0 && call.empty()) {
                call = name;
                at = count.m_At;
            }
        }
        ASSERT_FALSE(call.empty()) << cmntest::readFile(counted->file("strace.txt"));

        // The kept inventory's rename (a renameat through its folder) comes
        // next: delayed too, so that what it frees is filled again.
        const int renameats = callsBeforeCopy(*counted, "renameat", "(1).sxi.gz");
        fullAfterRename(*run, call, at, renameats + 1, "(1).sxi.gz");
        const int status = run->run();
        std::error_code ec;
        std::filesystem::remove_all(run->file("data"), ec);
        ASSERT_EQ(0, rename(run->file("data.after").c_str(), run->file("data").c_str()));
        const std::string config = run->file("data/etc/config.ini");
        EXPECT_EQ(114, status) << run->log() << cmntest::readFile(run->file("out.txt"));
        EXPECT_TRUE(holds(cmntest::readFile(run->file("out.txt")) + run->log(), "No space left on device"))
            << run->log();
        EXPECT_EQ(1U, recordsIn(*run).size()) << run->log();
        EXPECT_TRUE(holds(cmntest::readFile(config), "\nGeneration=Full\n")) << cmntest::readFile(config);

        run->m_program = {SXTRACK_PROGRAM};
        for (int i = 0; i < 2; ++i) {
            sxttest::passSecondBoundary();
            EXPECT_EQ(0, run->run()) << run->log();
        }
        EXPECT_EQ((std::vector<std::string>{"Full", "Difference 1", "Difference 2", "Difference 3"}), kindsSent(*run))
            << run->log();
        EXPECT_TRUE(holds(cmntest::readFile(config), "\nGeneration=3\n")) << cmntest::readFile(config);
        EXPECT_TRUE(recordsIn(*run).empty()) << run->log();
    }
}

// A full disk (ENOSPC) at one call before the output: the save of what the
// start-up wrote into the settings file (its sync, its folder's sync), the
// claim of the run record's name. Each is said with the system's reason;
// the run goes on and ends 0 with its copy.
TEST(SxtrackGenerationSave, AFullDiskBeforeTheOutputIsSaid) {
    DAEMON_REQUIRED("strace");
    const struct {
        const char* m_case;
        const char* m_call;
        const char* m_part;  // in the traced call's line
        const char* m_words;
    } cases[] = {
        {"the settings file's sync", "fsync", "one.ini.", "WARNING: What the start-up wrote into the settings file '"},
        {"the settings folder's sync", "fsync", ">) ", "WARNING: What the start-up wrote into the settings file '"},
        {"the record's claim", "openat", "tracker.run.", "ERROR: The run record '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_case);
        // The count of one run is the next run's only where both make the
        // same calls before the one aimed at; a run whose failed call was
        // another (a lookup that one run made and the other did not) is
        // made again, up to three times.
        std::unique_ptr<SxtrackT> hit;
        for (int attempt = 0; attempt < 3 && !hit; ++attempt) {
            SxtrackT counted;
            underStrace(counted, c.m_call, "");
            counted.m_program.insert(counted.m_program.begin() + 1, "-y");
            ASSERT_EQ(0, counted.run()) << counted.log();
            const int at = countCalls(counted, c.m_call, c.m_part).m_At;
            ASSERT_GT(at, 0) << cmntest::readFile(counted.file("strace.txt"));

            auto run = std::make_unique<SxtrackT>();
            underStrace(*run, c.m_call, std::string(c.m_call) + ":error=ENOSPC:when=" + std::to_string(at));
            run->m_program.insert(run->m_program.begin() + 1, "-y");
            const int status = run->run();
            if (injectedCallHolds(*run, c.m_part)) {
                EXPECT_EQ(0, status) << run->log();
                hit = std::move(run);
            }
        }
        ASSERT_TRUE(hit) << "three runs failed another call than the one aimed at";
        const SxtrackT& run = *hit;
        const std::string said = cmntest::readFile(run.file("out.txt")) + run.log();
        EXPECT_TRUE(holds(said, c.m_words) && holds(said, "No space left on device")) << said;
        EXPECT_EQ(1U, copiesInOrder(run.file(c_copies)).size()) << run.log();
    }
}

}  // namespace
