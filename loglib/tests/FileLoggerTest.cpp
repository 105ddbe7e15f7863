// The file logger on real files: rollover at open, directories, refused
// paths and links, the line layout and URL scrubbing; its standard output
// lines through the log_driver child.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/testsupport/Regex.h"

#include "common/testsupport/RunTool.h"
#include "common/testsupport/WaitLimit.h"
#include "common/error/api/ErrBufI.h"
#include "loglib/log_LogFileLoggerC.h"
#include "loglib/tests/LogTestSupport.h"

namespace {

using namespace logtest;

const ErrorT c_text = 0xE0010001;

void logOnce(const VarsT& p_Vars, const char* p_Text) {
    LogEnvT env(p_Vars);
    log_LogManagerC::Instance().Log('G', 0, c_text, c_recText, p_Text);
}

VarsT rolling(const TestDirT& p_Dir, const std::string& p_Old, const char* p_Size) {
    return {{"LogFile", p_Dir.file("a.log")}, {"LogFileOld", p_Old}, {"LogFileSize", p_Size},
            {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}};
}

struct RollCaseT {
    size_t existing;
    const char* limit;
    bool moved;
};

TEST(FileLoggerTest, RolloverWhenOpened) {
    const RollCaseT cases[] = {
        {10, "10", false}, {11, "10", true},  {11, "0", false},  {11, "-5", false},
        {11, "abc", false}, {11, "0x5", true}, {0, "10", false},
    };
    for (const RollCaseT& c : cases) {
        TestDirT dir;
        const std::string before(c.existing, 'x');
        if (c.existing > 0) {
            ASSERT_TRUE(writeFile(dir.file("a.log"), before));
        }
        logOnce(rolling(dir, dir.file("old/a.old"), c.limit), "new");
        const std::string log = readFile(dir.file("a.log"));
        if (c.moved) {
            EXPECT_EQ(before, readFile(dir.file("old/a.old"))) << c.limit;
            EXPECT_EQ(0u, log.find('[')) << "the new log starts empty: " << log;
        } else {
            EXPECT_EQ(0u, log.find(before)) << c.limit;
            EXPECT_NE(std::string::npos, log.find("] new")) << c.limit;
        }
    }
}

TEST(FileLoggerTest, RolloverReplacesTheOldFile) {
    TestDirT dir;
    ASSERT_TRUE(writeFile(dir.file("a.log"), "0123456789AB"));
    ASSERT_TRUE(writeFile(dir.file("a.old"), "previous"));
    logOnce(rolling(dir, dir.file("a.old"), "10"), "new");
    EXPECT_EQ("0123456789AB", readFile(dir.file("a.old")));
}

// Where the log cannot be moved aside it is removed: an oversized log is
// never appended to.
TEST(FileLoggerTest, ALogThatCannotBeMovedIsRemoved) {
    TestDirT dir;
    ASSERT_TRUE(writeFile(dir.file("plain"), "a file"));
    ASSERT_EQ(0, mkdir(dir.file("open").c_str(), 0755));
    ASSERT_EQ(0, chmod(dir.file("open").c_str(), 0777));
    const std::string cases[] = {
        dir.file("plain/a.old"),  // a file on the way
        dir.file("open/a.old"),   // a folder others may change
    };
    for (const std::string& old : cases) {
        ASSERT_TRUE(writeFile(dir.file("a.log"), "0123456789AB"));
        logOnce(rolling(dir, old, "10"), "new");
        const std::string log = readFile(dir.file("a.log"));
        EXPECT_EQ(0u, log.find('[')) << old << ": " << log;
        EXPECT_NE(std::string::npos, log.find("] new")) << old;
        struct stat st;
        EXPECT_NE(0, lstat(old.c_str(), &st)) << old;
    }
}

// A private folder below /dev/shm, on another file system than p_Dir's;
// empty where there is none.
class ShmDirT {
  public:
    explicit ShmDirT(const TestDirT& p_Dir) {
        char tmpl[] = "/dev/shm/logtest_XXXXXX";
        if (mkdtemp(tmpl) == nullptr) {
            return;
        }
        m_path = tmpl;
        chmod(tmpl, 0755);
        struct stat here;
        struct stat there;
        m_apart = stat(p_Dir.path().c_str(), &here) == 0 && stat(tmpl, &there) == 0 &&
                  here.st_dev != there.st_dev;
    }
    ~ShmDirT() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    ShmDirT(const ShmDirT&) = delete;
    ShmDirT& operator=(const ShmDirT&) = delete;
    bool apart() const { return m_apart; }
    std::string file(const std::string& p_Name) const { return m_path + "/" + p_Name; }

  private:
    std::string m_path;
    bool m_apart = false;
};

// LogFileOld on another file system: the rename fails and the log is
// removed, never copied through a name someone else may have replaced.
TEST(FileLoggerTest, RolloverAcrossFileSystems) {
    TestDirT dir;
    const ShmDirT shm(dir);
    if (!shm.apart()) GTEST_SKIP() << "no /dev/shm on another file system than " << dir.path();
    ASSERT_TRUE(writeFile(dir.file("a.log"), "0123456789AB"));
    logOnce(rolling(dir, shm.file("a.old"), "10"), "new");
    EXPECT_EQ(0u, readFile(dir.file("a.log")).find('['));
    struct stat st;
    EXPECT_NE(0, lstat(shm.file("a.old").c_str(), &st)) << "no copy is made";
}

// Another user loops symlink(victim, LogFileOld) in a shared sticky folder
// while root rolls its log over 200 times: the victim stays as it was.
TEST(FileLoggerTest, RolloverIgnoresLinksPlantedAtTheOldName) {
    if (geteuid() != 0) GTEST_SKIP() << "playing another user (uid 65534) needs root";
    TestDirT dir;
    const ShmDirT shm(dir);
    const std::string victim = dir.file("victim");
    // Across file systems where it can, where a rename cannot replace the link.
    const std::string shared = shm.apart() ? shm.file("shared") : dir.file("shared");
    const std::string old = shared + "/a.old";
    ASSERT_TRUE(writeFile(victim, "keep"));
    ASSERT_EQ(0, mkdir(shared.c_str(), 0755));
    ASSERT_EQ(0, chmod(shared.c_str(), 01777));
    fflush(nullptr);
    const pid_t planter = fork();
    ASSERT_LE(0, planter);
    if (planter == 0) {
        alarm(120);  // ends by itself should the test not get to kill it
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        for (;;) {
            unlink(old.c_str());
            (void)!symlink(victim.c_str(), old.c_str());
        }
    }
    const std::string content(64, 'x');
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(writeFile(dir.file("a.log"), content));
        logOnce(rolling(dir, old, "10"), "new");
        EXPECT_EQ(std::string::npos, readFile(dir.file("a.log")).find(content)) << round;
    }
    kill(planter, SIGKILL);
    int status = 0;
    EXPECT_TRUE(testsupport::waitChildUntil(planter, status, testsupport::DeadlineC()));
    EXPECT_EQ("keep", readFile(victim));
    struct stat st;
    ASSERT_EQ(0, stat(victim.c_str(), &st));
    EXPECT_EQ(4, st.st_size);
}

TEST(FileLoggerTest, MissingFoldersAreMade) {
    TestDirT dir;
    const std::string path = dir.file("x/y/z/a.log");
    logOnce({{"LogFile", path}, {"LogModules", "default"}, {"LogLevel", "A-z"}}, "deep");
    EXPECT_EQ(1u, lines(path).size());
    struct stat st;
    ASSERT_EQ(0, stat(dir.file("x/y").c_str(), &st));
    EXPECT_EQ(0755u, st.st_mode & 07777);
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
}

// A link another user put on the way is not followed when folders are made
// (one of root's or the running user's own is).
TEST(FileLoggerTest, FoldersAreNotMadeThroughOthersLinks) {
    TestDirT dir;
    ASSERT_EQ(0, mkdir(dir.file("elsewhere").c_str(), 0755));
    ASSERT_EQ(0, symlink(dir.file("elsewhere").c_str(), dir.file("own").c_str()));
    logOnce({{"LogFile", dir.file("own/x/a.log")}, {"LogModules", "default"}, {"LogLevel", "A-z"}}, "own");
    EXPECT_EQ(1u, lines(dir.file("elsewhere/x/a.log")).size());
    if (geteuid() != 0) GTEST_SKIP() << "a link of another user (uid 65534) needs root";
    ASSERT_EQ(0, symlink(dir.file("elsewhere").c_str(), dir.file("theirs").c_str()));
    ASSERT_EQ(0, lchown(dir.file("theirs").c_str(), 65534, 65534));
    logOnce({{"LogFile", dir.file("theirs/y/a.log")}, {"LogModules", "default"}, {"LogLevel", "A-z"}}, "theirs");
    struct stat st;
    EXPECT_NE(0, lstat(dir.file("elsewhere/y").c_str(), &st));
}

TEST(FileLoggerTest, PreferencesExpandTheirReferences) {
    TestDirT dir;
    logOnce({{"LogDir", dir.path()}, {"LogName", "ref"}, {"LogFile", "$(LogDir)/sub/$(LogName).log"},
             {"Modules", "default"}, {"LogModules", "$(Modules)"}, {"LogLevel", "A-z"}, {"LogFlags", "$(Flags)"}, {"Flags", "0"}},
            "expanded");
    const std::vector<std::string> logged = lines(dir.file("sub/ref.log"));
    ASSERT_EQ(1u, logged.size());
    EXPECT_NE(std::string::npos, logged[0].find("] expanded")) << logged[0];
}

TEST(FileLoggerTest, RefusedPaths) {
    TestDirT dir;
    ASSERT_TRUE(writeFile(dir.file("target"), "keep"));
    ASSERT_EQ(0, symlink(dir.file("target").c_str(), dir.file("link.log").c_str()));
    ASSERT_EQ(0, mkdir(dir.file("open").c_str(), 0755));
    ASSERT_EQ(0, chmod(dir.file("open").c_str(), 0777));
    ASSERT_EQ(0, mkdir(dir.file("sticky").c_str(), 0755));
    ASSERT_EQ(0, chmod(dir.file("sticky").c_str(), 01777));
    ASSERT_TRUE(writeFile(dir.file("two.log"), ""));
    ASSERT_EQ(0, link(dir.file("two.log").c_str(), dir.file("second").c_str()));
    struct PathCaseT {
        std::string path;
        bool written;
    };
    const PathCaseT cases[] = {
        {dir.file("link.log"), false},     // a link is not followed
        {dir.file("open/a.log"), false},   // others may write the folder
        {dir.file("sticky/a.log"), true},  // unless its sticky bit is set
        {dir.file("two.log"), false},      // a second link to the file
        {dir.file("a*.log"), false},
        {dir.file("a|b.log"), false},
        {dir.path(), false},               // a folder
    };
    for (const PathCaseT& c : cases) {
        logOnce({{"LogFile", c.path}, {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}}, "x");
        EXPECT_EQ(c.written, readFile(c.path).find("] x") != std::string::npos) << c.path;
    }
    EXPECT_EQ("keep", readFile(dir.file("target")));
    struct stat st;
    EXPECT_NE(0, stat(dir.file("a*.log").c_str(), &st));
}

// What another user can plant at LogFile: a FIFO (no reader: a run that
// waited for one would hang), a second name of root's file, a link to it,
// a file of their own. The run goes on without a log and says why; nothing
// is written or cut. Each run is a child with a time limit.
TEST(FileLoggerTest, PlantedLogFilesAreRefused) {
    enum PlantT { FIFO, HARD_LINK, SYMLINK, THEIRS };
    const struct {
        PlantT plant;
        const char* error;
        const char* why;  // after "file 'PATH' "
    } rows[] = {
        {FIFO, "Error 13: Permission denied", "is not a regular file"},
        {HARD_LINK, "Error 13: Permission denied", "has 2 names (hard links)"},
        {SYMLINK, "Error 40: Too many levels of symbolic links", "is a symbolic link"},
        {THEIRS, "Error 13: Permission denied", "is owned by uid 65534"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        if (r.plant == THEIRS && geteuid() != 0) continue;  // only root can give a file away
        TestDirT dir;
        const std::string log = dir.file("a.log");
        const std::string victim = dir.file("victim");
        ASSERT_TRUE(writeFile(victim, "keep"));
        if (r.plant == FIFO) {
            ASSERT_EQ(0, mkfifo(log.c_str(), 0600));
        } else if (r.plant == HARD_LINK) {
            ASSERT_EQ(0, link(victim.c_str(), log.c_str()));
        } else if (r.plant == SYMLINK) {
            ASSERT_EQ(0, symlink(victim.c_str(), log.c_str()));
        } else {
            ASSERT_TRUE(writeFile(log, "theirs"));
            ASSERT_EQ(0, chown(log.c_str(), 65534, 65534));
        }
        const testsupport::ToolResultT run = testsupport::runTool(
            {LOG_TEST_DRIVER, "LogFile=" + log, "LogModules=default", "LogLevel=A-z", "--", "x"});
        EXPECT_EQ(0, run.m_status);
        EXPECT_EQ("Log file '" + log + "' not opened! " + r.error + "\n" +
                      "The log is written only to a regular file of the running user with one name: file '" + log +
                      "' " + r.why + "\n",
                  run.m_out);
        EXPECT_EQ("keep", readFile(victim));
        if (r.plant == THEIRS) {
            EXPECT_EQ("theirs", readFile(log));
        }
    }
}

// A log that takes no more lines (a file at the size limit, as on a full
// disk): a lost line leaves the thread's error buffer as it was, which the
// step that logged may be walking, the standard output says so once, and
// the program learns the errno.
TEST(FileLoggerTest, ALostLineIsNoErrorOfTheStepThatLoggedIt) {
    TestDirT dir;
    const std::string log = dir.file("a.log");
    const cmntest::ChildResultT child = cmntest::runChild(dir.path(), "", [&] {
        signal(SIGXFSZ, SIG_IGN);
        LogEnvT env({{"LogFile", log}, {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}});
        // The first line makes the log longer than all the standard output
        // (a file under the same limit) will be.
        log_LogManagerC::Instance().Log('G', 0, c_text, c_recText, ("kept " + std::string(4096, 'k')).c_str());
        struct stat st;
        if (stat(log.c_str(), &st) != 0) return 90;
        const rlimit limit = {static_cast<rlim_t>(st.st_size), static_cast<rlim_t>(st.st_size)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 91;
        ErrBufI* errors = getErrBuf(2);
        errors->reset();
        for (int i = 0; i < 3; ++i) log_LogManagerC::Instance().Log('G', 0, c_text, c_recText, "lost");
        return (errors->count() == 0 ? 0 : 1) | (log_LogFileLoggerC::WriteFailure() == EFBIG ? 0 : 2);
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code) << "1: entries were left in the error buffer, 2: no EFBIG noted";
    const std::string said = readFile(dir.file("stdout"));
    const std::string line = "Log file '" + log + "' not written! Error 27: File too large\n";
    const size_t first = said.find(line);
    EXPECT_NE(std::string::npos, first) << said;
    EXPECT_EQ(std::string::npos, said.find(line, first + 1)) << "said more than once: " << said;
    const std::vector<std::string> got = lines(log);
    ASSERT_EQ(1u, got.size());
    EXPECT_NE(std::string::npos, got[0].find("] kept"));
}

// A line feed in a name an entry carries cannot start a forged line of the
// log: the entry is one line, the text's control characters escaped.
TEST(FileLoggerTest, AnEntryIsOneLine) {
    TestDirT dir;
    logOnce({{"LogFile", dir.file("a.log")}, {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}},
            "folder 'a\n[Thu Dec 17 05:00:00 2026 (G, 0)] {1} FAKE LINE' \x1b[2J");
    const std::vector<std::string> got = lines(dir.file("a.log"));
    ASSERT_EQ(1u, got.size());
    const size_t body = got[0].find("(G, 0)] ");
    ASSERT_NE(std::string::npos, body) << got[0];
    EXPECT_EQ("folder 'a\\n[Thu Dec 17 05:00:00 2026 (G, 0)] {1} FAKE LINE' \\x1b[2J", got[0].substr(body + 8));
}

TEST(FileLoggerTest, LineLayoutAndScrubbedUrls) {
    TestDirT dir;
    logOnce({{"LogFile", dir.file("a.log")}, {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "3"}},
            "get ftp://anna:secret@h/pub and http://h:8080/x and ftp://b:pw@g/");
    const std::vector<std::string> got = lines(dir.file("a.log"));
    ASSERT_EQ(1u, got.size());
    EXPECT_TRUE(std::regex_match(
        got[0], std::regex("\\[.+ \\(G, 0\\)\\] \\{[0-9]+: [0-9]+\\.[0-9]{3}U\\+[0-9]+\\.[0-9]{3}K\\} "
                           "get ftp://anna@h/pub and http://h:8080/x and ftp://b@g/")))
        << got[0];
}

TEST(FileLoggerTest, DriverPrintsWhatItOpened) {
    TestDirT dir;
    const std::string log = dir.file("d.log");
    testsupport::ToolResultT run = testsupport::runTool(
        {LOG_TEST_DRIVER, "LogFile=" + log, "LogModules=default;DEFAULT", "LogLevel=A-z", "LogFlags=0", "--", "one", "two"});
    EXPECT_EQ(0, run.m_status);
    const std::string opened = "Log file '" + log + "' opened.\n";
    EXPECT_EQ(opened + opened, run.m_out) << "the duplicate opened the file before it was refused";
    const std::vector<std::string> got = lines(log);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("one", body(got[0]));
    EXPECT_EQ("two", body(got[1]));

    run = testsupport::runTool({LOG_TEST_DRIVER, "LogFile=" + dir.path(), "LogModules=default", "--", "x"});
    EXPECT_EQ(0, run.m_status);
    EXPECT_EQ("Log file '" + dir.path() + "' not opened! Error 21: Is a directory\n", run.m_out);

    // A refused folder: the refusal carries the error that describes it and
    // the line after it names the folder and says why.
    ASSERT_EQ(0, mkdir(dir.file("open").c_str(), 0755));
    ASSERT_EQ(0, chmod(dir.file("open").c_str(), 0777));
    ASSERT_TRUE(writeFile(dir.file("plain"), "a file"));
    struct RefusedT {
        std::string log;
        std::string error;
        std::string why;
    };
    const RefusedT refusals[] = {
        {dir.file("open/in/a.log"), "Error 13: Permission denied", "folder '" + dir.file("open") + "' is writable by others"},
        {dir.file("plain/a.log"), "Error 20: Not a directory", "folder '" + dir.file("plain") + "' is not a folder"},
    };
    for (const RefusedT& r : refusals) {
        run = testsupport::runTool({LOG_TEST_DRIVER, "LogFile=" + r.log, "LogModules=default", "--", "x"});
        EXPECT_EQ(0, run.m_status);
        EXPECT_EQ("Log file '" + r.log + "' not opened! " + r.error + "\n"
                  "The log is written only where nobody but root or the running user can change its path: " + r.why + "\n",
                  run.m_out);
    }
}

}  // namespace
