// The real program as a child: a rejected option, the tracker a plug-in
// binds, its result as the exit status, a class nobody serves, secrets kept
// out of the log and the trace, and two instances on one lock.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::inOrder;
using sxttest::SxtrackT;

namespace {

const char c_Stars[] = "************************************************************";

// The entries below p_Dir, at any depth, by their paths relative to it,
// each with the contents of a regular file; p_Skip left out.
std::vector<std::string> entriesBelow(const std::string& p_Dir, const std::vector<std::string>& p_Skip = {}) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(p_Dir, ec)) {
        const std::string name = std::filesystem::relative(e.path(), p_Dir).string();
        if (std::find(p_Skip.begin(), p_Skip.end(), name) != p_Skip.end()) continue;
        out.push_back(e.is_regular_file() && !e.is_symlink() ? name + ": " + cmntest::readFile(e.path()) : name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A run that ends at its command line, an option or a value refused,
// writes nothing: no configuration file is brought up to date, no data
// folder, log or lock is made, in the test's folder or in /var/tmp (an
// empty file system there, in a mount namespace of the run's own, as root);
// no tracker is made; the terminal says why.
TEST(SxtrackProcess, ARefusedCommandLineWritesNothing) {
    const struct {
        std::vector<std::string> m_args;
        int m_exit;
        const char* m_said;
    } refusals[] = {
        {{"--help"}, 9, "'--help' is not a valid command-line option."},
        {{"-x"}, 9, "'-x' is not a valid command-line option."},
        {{"-t"}, 9, "Option '-t' needs a value."},
        {{"-o"}, 9, "Option '-o' needs a value."},
        {{"-t", "Foo"}, 14, "Preference 'InventoryType' must be 'Machine' or 'User'."},
        {{"-o", "UserInteractionLevel=bogus"}, 13, "Preference 'UserInteractionLevel' must be"},
        {{"-oUpload=maybe"}, 12, "Preference 'Upload' must be a boolean value."},
        {{"-oIncludeMD5=zz"}, 10, "Preference \"IncludeMD5' must be a hexadecimal MD5 digest."},
        {{"-oInventoryDirectory=~/inv"}, 116, "Preference 'InventoryDirectory' is not used: '~/inv' starts with '~'"},
    };
    enum ModeE { SINGLE_FILE, INSTALLED, INCOMPLETE_INSTALL, NO_INSTALL_FILE };
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_TRUE(testsupport::privateMountNamespace());
    }
    for (const ModeE mode : {SINGLE_FILE, INSTALLED, INCOMPLETE_INSTALL, NO_INSTALL_FILE}) {
        // Without a namespace of its own the fallback would lie in the
        // machine's /var/tmp.
        if (mode == NO_INSTALL_FILE && !root) continue;
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(std::to_string(mode) + " " + refusal.m_args[0]);
            SxtrackT run;
            const std::string install = run.file("corvane.ini");
            if (mode == INSTALLED || mode == INCOMPLETE_INSTALL) {
                const std::string data = mode == INSTALLED ? "CommonAppDataFolder=" + run.file("data") + "\n" : "";
                ASSERT_TRUE(cmntest::writeFile(install, "[Corvane]\nInstallDir=" + run.file("opt") + "\n" + data));
                ASSERT_EQ(0, chmod(install.c_str(), 0600));
            }
            if (mode != SINGLE_FILE) run.m_env = {{"CORVANEINI", install}};
            if (mode == INCOMPLETE_INSTALL || (mode == NO_INSTALL_FILE && !root)) {
                run.arg("-oCommonAppDataFolder=" + run.file("data"));
            }
            if (mode != SINGLE_FILE) run.arg("-oTempDirectory=" + run.file("tmp"));
            run.usePlugin("test");
            for (const std::string& a : refusal.m_args) run.arg(a);
            if (root) {
                run.m_program = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                                 "mount -t tmpfs -o size=1m,mode=1777 none /var/tmp || exit 90; \"$@\"; s=$?; "
                                 "ls -A /var/tmp >\"$0\"; exit $s",
                                 run.file("vartmp.txt"), SXTRACK_PROGRAM};
            }
            const std::vector<std::string> before = entriesBelow(run.file(""));
            EXPECT_EQ(refusal.m_exit, run.run());
            const std::string said = cmntest::readFile(run.file("out.txt"));
            EXPECT_EQ(before, entriesBelow(run.file(""), {"out.txt", "vartmp.txt"})) << said;
            if (root) {
                EXPECT_EQ("", cmntest::readFile(run.file("vartmp.txt"))) << "made in /var/tmp";
            }
            EXPECT_NE(std::string::npos, said.find(refusal.m_said)) << said;
            EXPECT_EQ("", run.calls()) << "no tracker was made";
        }
    }
}

// What a rejected command line shows at the status level: the program's
// own message (never getopt's), then one usage line; the exit status is
// the rejection's.
TEST(SxtrackProcess, RejectedCommandLinesSayWhyAndHowToCallIt) {
    const std::string usage = "usage: sxtrack [-t Machine|User] [-o Name[=Value]] ...\n";
    const struct {
        std::vector<std::string> m_args;
        int m_exit;
        const char* m_shown;  // on the terminal; no log is written
        bool m_usage;
    } rows[] = {
        {{"--help"}, 9, "'--help' is not a valid command-line option.", true},
        {{"-o"}, 9, "Option '-o' needs a value.", true},
        {{"-t"}, 9, "Option '-t' needs a value.", true},
        {{"-x"}, 9, "'-x' is not a valid command-line option.", true},
        // A value the checks refuse is no rejected option: no usage line.
        {{"-t", "Bogus"}, 14, "Preference 'InventoryType' must be 'Machine' or 'User'.", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_args[0]);
        SxtrackT run("[Corvane]\nLogModules=default\nLogLevel=A-z\n[Corvane\\Tracker\\CurrentVersion]\nUpload=False\n");
        for (const std::string& a : row.m_args) run.arg(a);
        EXPECT_EQ(row.m_exit, run.run());
        const std::string shown = cmntest::readFile(run.file("out.txt"));
        EXPECT_NE(std::string::npos, shown.find(row.m_shown)) << shown;
        EXPECT_FALSE(std::filesystem::exists(run.logPath())) << run.log();
        for (const char* getopts : {"invalid option", "requires an argument", "unrecognized option"}) {
            EXPECT_EQ(std::string::npos, shown.find(getopts)) << shown;
        }
        const size_t at = shown.find(usage);
        EXPECT_EQ(row.m_usage, at != std::string::npos) << shown;
        if (row.m_usage) {
            EXPECT_EQ(shown.size(), at + usage.size()) << "the usage line comes last:\n" << shown;
        }
    }
}

// A configuration another user can change chooses nothing: the run ends
// before it reads it, names the file and why, and fails. The attack the
// rule stops: a curl command of that user's choice, run by root. A file
// the running user cannot read ends the run the same way, instead of a run
// on the defaults.
TEST(SxtrackProcess, ConfigurationOthersCanChangeEndsTheRun) {
    struct CaseT {
        const char* what;
        mode_t mode;
        bool foreign;
        const char* reason;
    };
    const CaseT cases[] = {
        {"mode 0666", 0666, false, "is writable by its group and by others"},
        {"uid 65534's file", 0644, true, "is owned by uid 65534"},
        {"mode 0000", 0000, false, "cannot be read: Permission denied"},
    };
    for (const CaseT& c : cases) {
        if (c.foreign && geteuid() != 0) continue;  // only root can give a file away
        SxtrackT run(sxttest::baseIni("", "UseCurl=True\nUseCurlCommand=/bin/touch\n"));
        run.usePlugin("test");
        ASSERT_EQ(0, chmod(run.ini().c_str(), c.mode));
        if (c.foreign) {
            ASSERT_EQ(0, chown(run.ini().c_str(), 65534, 65534));
        }
        // Root reads any file: without the capabilities that let it, a
        // file of mode 0000 is one it cannot read.
        if (c.mode == 0 && geteuid() == 0) {
            run.m_program = {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search", SXTRACK_PROGRAM};
        }
        EXPECT_EQ(112, run.run()) << c.what;
        EXPECT_EQ("Error (s189m112): Configuration file '" + run.ini() + "' not used: file '" + run.ini() + "' " +
                      c.reason + "\n",
                  cmntest::readFile(run.file("out.txt")))
            << c.what;
        EXPECT_EQ("", run.log()) << c.what << ": no log where the refused file would have put it";
        EXPECT_EQ("", run.calls()) << c.what;
    }
}

// Who owns what in p_Dir and below, one "uid name" line each, for what
// uid p_Uid owns.
std::string ownedBy(const std::string& p_Dir, uid_t p_Uid) {
    std::string owned;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(p_Dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        struct stat st;
        if (lstat(it->path().c_str(), &st) == 0 && st.st_uid == p_Uid) owned += it->path().string() + "\n";
    }
    return owned;
}

// The configuration named through links: a link root made in folders that
// pass is read and written back through (the link stays, its target takes
// the change); a link of uid 65534's, or one in a folder of uid 65534's
// that it flips during the run, ends the run with the reason, and root
// hands nobody anything.
TEST(SxtrackProcess, ConfigurationNamedThroughLinks) {
    {
        SxtrackT run;
        run.usePlugin("test");
        const std::string link = run.file("link.ini");
        ASSERT_EQ(0, symlink("one.ini", link.c_str()));
        run.set("CORVANECONFIGINI", link);
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt"));
        struct stat st;
        ASSERT_EQ(0, lstat(link.c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
        EXPECT_NE(std::string::npos, cmntest::readFile(run.ini()).find("CommonAppDataFolder=" + run.file("data")))
            << "written back to the link's target";
        ASSERT_EQ(0, stat(run.ini().c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);
    }
    if (geteuid() != 0) GTEST_SKIP() << "needs root to play uid 65534";
    enum PlantT { THEIR_LINK, FLIPPED_IN_THEIR_FOLDER };
    const struct {
        PlantT plant;
        const char* named;   // below the test folder
        const char* refused;  // at fault, its name below the test folder
        const char* reason;
    } cases[] = {
        {THEIR_LINK, "link.ini", "link 'link.ini'", "is owned by uid 65534 (on the way to '{named}')"},
        {FLIPPED_IN_THEIR_FOLDER, "att/one.ini", "folder 'att'", "is owned by uid 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        SxtrackT run;
        run.usePlugin("test");
        const std::string before = cmntest::readFile(run.ini());
        const std::string named = run.file(c.named);
        const std::string att = run.file("att");
        pid_t attacker = -1;
        int stop[2] = {-1, -1};
        if (c.plant == THEIR_LINK) {
            ASSERT_EQ(0, symlink(run.ini().c_str(), named.c_str()));
            ASSERT_EQ(0, lchown(named.c_str(), 65534, 65534));
        } else {
            ASSERT_EQ(0, chmod(run.file("").c_str(), 0755));
            ASSERT_EQ(0, mkdir(att.c_str(), 0755));
            ASSERT_EQ(0, chown(att.c_str(), 65534, 65534));
            ASSERT_EQ(0, pipe(stop));
            fflush(nullptr);
            attacker = fork();
            if (attacker == 0) {
                // Between root's file and one of its own, until told or 30 s.
                if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
                const std::string mine = att + "/mine.ini";
                if (!cmntest::writeFile(mine, before)) _exit(3);
                const testsupport::DeadlineC deadline;
                struct pollfd told = {stop[0], POLLIN, 0};
                for (int i = 0; !deadline.passed() && poll(&told, 1, 0) == 0; ++i) {
                    const std::string next = att + "/next";
                    if (symlink((i % 2 == 0 ? run.ini() : mine).c_str(), next.c_str()) == 0) {
                        rename(next.c_str(), named.c_str());
                    }
                }
                _exit(0);
            }
            ASSERT_GT(attacker, 0);
            while (access(named.c_str(), F_OK) != 0 && access(att.c_str(), F_OK) == 0) usleep(1000);
        }
        run.set("CORVANECONFIGINI", named);
        EXPECT_EQ(112, run.run());
        if (attacker > 0) {
            EXPECT_EQ(1, write(stop[1], "s", 1));
            EXPECT_EQ(0, testsupport::childExitStatus(attacker));
            close(stop[0]);
            close(stop[1]);
        }
        std::string refused = c.refused;
        refused.insert(refused.find('\'') + 1, run.file(""));
        std::string reason = c.reason;
        const size_t at = reason.find("{named}");
        if (at != std::string::npos) reason.replace(at, 7, named);
        EXPECT_EQ("Error (s189m112): Configuration file '" + named + "' not used: " + refused + " " + reason + "\n",
                  cmntest::readFile(run.file("out.txt")));
        EXPECT_EQ(before, cmntest::readFile(run.ini()));
        struct stat st;
        ASSERT_EQ(0, stat(run.ini().c_str(), &st));
        EXPECT_EQ(0u, st.st_uid);
        EXPECT_EQ(0600u, st.st_mode & 07777);
        // Root made nothing in uid 65534's folder, and gave it nothing.
        if (c.plant == THEIR_LINK) {
            EXPECT_EQ(named + "\n", ownedBy(run.file(""), 65534));
        } else {
            EXPECT_EQ("", ownedBy(att, 0));
            std::istringstream lines(ownedBy(run.file(""), 65534));
            for (std::string line; std::getline(lines, line);) EXPECT_EQ(0u, line.find(att)) << line;
        }
        EXPECT_EQ("", run.log());
    }
}

// CORVANECONFIGINI naming no file: the standard files are used, and the log
// and the terminal say first what was named.
TEST(SxtrackProcess, MissingSingleFileIsNamedInTheLog) {
    SxtrackT run;
    run.usePlugin("test");
    const std::string data = run.file("data");
    ASSERT_EQ(0, mkdir(data.c_str(), 0700));
    ASSERT_EQ(0, mkdir((data + "/etc").c_str(), 0700));
    ASSERT_TRUE(cmntest::writeFile(data + "/etc/config.ini", cmntest::readFile(run.ini())));
    ASSERT_TRUE(cmntest::writeFile(run.file("install.ini"),
                                   "[Corvane]\nInstallDir=/opt/x\nCommonAppDataFolder=" + data + "\n"));
    ASSERT_EQ(0, chmod(run.file("install.ini").c_str(), 0644));
    ASSERT_EQ(0, chmod((data + "/etc/config.ini").c_str(), 0600));
    const std::string missing = run.file("missing.ini");
    run.set("CORVANECONFIGINI", missing);
    run.set("CORVANEINI", run.file("install.ini"));
    EXPECT_EQ(0, run.run());
    const std::string warning = "WARNING: CORVANECONFIGINI names '" + missing +
                                "', which is no regular file (No such file or directory): the "
                                "standard configuration files are used";
    EXPECT_TRUE(inOrder(run.log(), {warning, "Program exited successfully"})) << run.log();
    // The log is not where the missing file would have put it: the terminal
    // says it too.
    EXPECT_NE(std::string::npos, cmntest::readFile(run.file("out.txt")).find(warning + "\n"))
        << cmntest::readFile(run.file("out.txt"));
}

TEST(SxtrackProcess, TrackerResultBecomesTheExitStatus) {
    const struct {
        const char* m_result;
        int m_status;
        const char* m_closing;
    } rows[] = {
        {"0", 0, "Program exited successfully"},
        {"0xE0BD0105", 5, "Program exited with code -524484347"},
        // A failure whose low byte is 0 must not read as success.
        {"0xE0BD0100", 1, "Program exited with code -524484352"},
    };
    for (const auto& row : rows) {
        SxtrackT run;
        run.usePlugin("test");
        run.set("TRKTEST_RESULT", row.m_result);
        EXPECT_EQ(row.m_status, run.run()) << row.m_result;
        EXPECT_EQ("Register\nPostLoadPreferences\nRun\nRelease\n", run.calls()) << row.m_result;
        EXPECT_TRUE(inOrder(run.log(), {"Preferences loaded", "Obtained semaphore lock.", row.m_closing,
                                        c_Stars}))
            << run.log();
    }
}

TEST(SxtrackProcess, TrackerNameBoundToAClassNobodyServes) {
    SxtrackT run;
    run.usePlugin("nobody");
    // The registry's 0x80000005.
    EXPECT_EQ(5, run.run());
    EXPECT_TRUE(inOrder(run.log(), {"Obtained semaphore lock.", "Program exited with code -2147483643",
                                    c_Stars}))
        << run.log();
    EXPECT_EQ("", run.calls());
}

TEST(SxtrackProcess, SecretsStayOutOfLogAndTrace) {
    SxtrackT run;
    run.usePlugin("test");
    run.traceAll();
    for (const char* a : {"-oUploadPassword=s3cret", "-o", "uploadcredfilekey=k3y", "-o",
                          "ProxyAuthentication=au7h", "-odb2users=db2inst1:pa55", "-oHardware"}) {
        run.arg(a);
    }
    EXPECT_EQ(0, run.run());
    const std::string log = run.log();
    const std::string trace = run.trace();
    for (const char* secret : {"s3cret", "k3y", "au7h", "pa55"}) {
        EXPECT_EQ(std::string::npos, log.find(secret)) << log;
        EXPECT_EQ(std::string::npos, trace.find(secret)) << trace;
    }
    EXPECT_NE(std::string::npos,
              log.find(" -oUploadPassword=******** -o uploadcredfilekey=******** -o "
                       "ProxyAuthentication=******** -odb2users=******** -oHardware'"))
        << log;
    EXPECT_NE(std::string::npos, trace.find("Environment: UploadPassword=********")) << trace;
    EXPECT_NE(std::string::npos, trace.find("Environment: db2users=********")) << trace;
    EXPECT_NE(std::string::npos, trace.find("Environment: Hardware=True")) << trace;
}

// The launcher that lets a program write core files of any size.
const char c_Prlimit[] = "/usr/bin/prlimit";

// Whether a plain program killed by SIGQUIT in p_Dir leaves a core here.
bool machineWritesCores(const std::string& p_Dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(p_Dir.c_str()) != 0) _exit(96);
        execl(c_Prlimit, c_Prlimit, "--core=unlimited", "/bin/sleep", "30", static_cast<char*>(nullptr));
        _exit(98);
    }
    usleep(200 * 1000);
    kill(pid, SIGQUIT);
    int status = 0;
    return testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()) && WIFSIGNALED(status) &&
           WCOREDUMP(status);
}

// A run holds the upload password: killed by a signal whose default is a
// core file, it leaves none where a plain program leaves one.
TEST(SxtrackProcess, AKilledRunLeavesNoCore) {
    cmntest::TempDirT control;
    if (access(c_Prlimit, X_OK) != 0 || !machineWritesCores(control.path())) {
        GTEST_SKIP() << "no core files on this machine";
    }
    SxtrackT run;
    run.usePlugin("test");
    run.handshake();
    run.arg("-oUploadPassword=Pw-in-memory");
    run.m_program = {c_Prlimit, "--core=unlimited", SXTRACK_PROGRAM};
    // The sanitizers' runtime makes no core files unless told to.
    const char* sanitizer = getenv("ASAN_OPTIONS");
    run.set("ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":disable_coredump=0");
    run.start();
    ASSERT_TRUE(run.waitReady()) << run.log();
    const int status = run.killWith(SIGQUIT);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGQUIT, WTERMSIG(status));
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_FALSE(std::filesystem::exists(run.file("core")));
}

TEST(SxtrackProcess, SecondInstanceWaitsForTheFirst) {
    SxtrackT first;
    first.usePlugin("test");
    first.handshake();
    first.start();
    ASSERT_TRUE(first.waitReady()) << first.log();

    // The second writes the same log and binds a tracker that does not wait.
    SxtrackT second;
    second.followOn(first, true);
    second.start();
    const std::string one = "{" + std::to_string(first.pid()) + "} ";
    const std::string two = "{" + std::to_string(second.pid()) + "} ";
    ASSERT_TRUE(sxttest::waitForText(first.logPath(), two + "Obtaining semaphore lock"));
    first.letGo();
    EXPECT_EQ(0, first.wait());
    EXPECT_EQ(0, second.wait());
    const std::string log = first.log();
    const std::string waiting = two + "Another instance holds the semaphore lock: waiting";
    EXPECT_TRUE(inOrder(log, {one + "Obtained semaphore lock.", two + "Obtaining semaphore lock",
                              waiting, one + "Program exited successfully", one + c_Stars,
                              two + "Obtained semaphore lock.", two + "Program exited successfully",
                              two + c_Stars}))
        << log;
    EXPECT_EQ(log.find(waiting), log.rfind(waiting)) << log;
}

TEST(SxtrackProcess, KilledHolderFreesTheLock) {
    SxtrackT first;
    first.usePlugin("test");
    first.handshake();
    first.start();
    ASSERT_TRUE(first.waitReady());
    SxtrackT second;
    second.followOn(first, true);
    second.start();
    const std::string secondPid = "{" + std::to_string(second.pid()) + "}";
    ASSERT_TRUE(sxttest::waitForText(first.logPath(), secondPid + " Obtaining semaphore lock"));
    first.kill9();
    EXPECT_EQ(0, second.wait());
    EXPECT_TRUE(inOrder(first.log(), {secondPid + " Obtained semaphore lock.",
                                      secondPid + " Program exited successfully"}))
        << first.log();
}

}  // namespace
