// The package database's lock file: only a file of the running user's own
// with one name is locked, another user's file in a folder the group may
// write holds no build, and a holder that never lets go is waited for a
// bounded time. The database built from IA,BEA is empty but valid, so
// nothing here needs a package manager.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>

#include "Packaging/pkglib/PackageDbC.h"
#include "Packaging/pkglib/PackageDbLockC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/tests/PkgTestSupport.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/process/ProcessC.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/WaitLimit.h"

using namespace pkgtest;

namespace {

// A process that holds a record lock on a lock file until it is ended: as
// uid 65534 (which first removes what lies at the name and makes its own
// file) or as this user.
class LockHolderT {
public:
    LockHolderT(const std::string& p_Path, bool p_Nobody) {
        int ready[2];
        if (pipe(ready) != 0) return;
        fflush(nullptr);
        m_Pid = fork();
        if (m_Pid == 0) {
            close(ready[0]);
            alarm(120);  // ends by itself should the test not get to end it
            hold(p_Path, p_Nobody, ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        m_Holding = m_Pid > 0 && testsupport::pollUntil(ready[0], POLLIN, testsupport::DeadlineC()) &&
                    read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~LockHolderT() {
        if (m_Pid <= 0) return;
        kill(m_Pid, SIGKILL);
        int status = 0;
        (void)testsupport::waitChildUntil(m_Pid, status, testsupport::DeadlineC());
    }
    bool holding() const { return m_Holding; }

private:
    [[noreturn]] static void hold(const std::string& p_Path, bool p_Nobody, int p_Ready) {
        if (p_Nobody) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            (void)unlink(p_Path.c_str());
        }
        const int fd = open(p_Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0 || write(p_Ready, "L", 1) != 1) _exit(3);
        for (;;) pause();
    }

    pid_t m_Pid = -1;
    bool m_Holding = false;
};

class PackageDbLockTest : public testsupport::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        m_Path = m_Dir.file("packagedb.cdb");
    }

    // Builds path in a forked child (so that a build that waits for ever
    // fails the test instead of holding it): true when the result was
    // expected; the recorded errors, code and text a line each, go to
    // m_Errors, and the time the build took to m_Took.
    bool buildInChild(const std::string& p_Path, ErrorT p_Expected, long p_WaitMs = -1) {
        const cmntest::ChildResultT child = cmntest::runChild(m_Out.path(), "", [&] {
            if (p_WaitMs >= 0) PackageDbLockC::SetWait(MillisecondsC(static_cast<unsigned long>(p_WaitMs)));
            const auto start = std::chrono::steady_clock::now();
            PackageDbC db(s(p_Path));
            const ErrorT r = db.buildDatabase(s("IA,BEA"));
            const auto took = std::chrono::steady_clock::now() - start;
            printf("%lld\n", static_cast<long long>(
                                 std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
            for (unsigned i = 0; i < getErrBuf(2)->count(); ++i) {
                printf("%08X %s\n", static_cast<unsigned>(getErrBuf(2)->get(i)->error()),
                       str(getErrBuf(2)->get(i)->message()).c_str());
            }
            fflush(stdout);
            return r == p_Expected ? 0 : 1;
        });
        const std::string out = cmntest::readFile(m_Out.file("stdout"));
        const size_t eol = out.find('\n');
        m_Took = eol == std::string::npos ? -1 : std::stol(out.substr(0, eol));
        m_Errors = eol == std::string::npos ? std::string() : out.substr(eol + 1);
        return child.m_exited && child.m_code == 0;
    }

    cmntest::TempDirT m_Dir;
    cmntest::TempDirT m_Out;
    std::string m_Path;
    std::string m_Errors;
    long m_Took = -1;
};

TEST_F(PackageDbLockTest, AFileAtTheLocksNameThatIsNotTheRunsOwnIsRefusedInWords) {
    ASSERT_TRUE(buildInChild(m_Path, 0)) << m_Errors;
    const std::string lock = m_Path + ".lock";
    ASSERT_EQ(0, unlink(lock.c_str()));
    const std::string before = cmntest::readFile(m_Path);
    struct CaseT {
        const char* m_Name;
        int (*m_Plant)(const std::string& lock, const std::string& dir);
        const char* m_Words;  // what is wrong with the file, or the whole first error line
    } cases[] = {
        {"a FIFO", [](const std::string& l, const std::string&) { return mkfifo(l.c_str(), 0600); },
         "is not a regular file"},
        {"a folder", [](const std::string& l, const std::string&) { return mkdir(l.c_str(), 0700); },
         "E0000015 Is a directory"},
        {"a second name of another file",
         [](const std::string& l, const std::string& d) {
             return cmntest::writeFile(d + "/other", "") ? link((d + "/other").c_str(), l.c_str()) : -1;
         },
         "has 2 names (hard links)"},
        {"a link", [](const std::string& l, const std::string& d) { return symlink((d + "/other").c_str(), l.c_str()); },
         "is a symbolic link"},
    };
    for (const CaseT& c : cases) {
        ASSERT_EQ(0, c.m_Plant(lock, m_Dir.path())) << c.m_Name;
        EXPECT_TRUE(buildInChild(m_Path, c_errPkgDbCreate)) << c.m_Name << "\n" << m_Errors;
        const std::string words = c.m_Words[0] == 'E' ? std::string(c.m_Words)
                                                       : "E1AA0134 The package database is built only under a lock "
                                                         "file of the running user with one name: file '" +
                                                             lock + "' " + c.m_Words;
        EXPECT_EQ(words + "\nE1AA012E Failed to create the package database " + m_Path + "\n", m_Errors)
            << c.m_Name;
        EXPECT_EQ(before, cmntest::readFile(m_Path)) << c.m_Name;
        ASSERT_EQ(0, remove(lock.c_str())) << c.m_Name;
        (void)unlink(m_Dir.file("other").c_str());
    }
}

// Another user who may write in the database's folder (a group shared with
// root's data folder) puts a lock file of their own at the name and holds
// it: root's build refuses that file at once and names its owner, where it
// used to wait for as long as the other user held on, run after run.
TEST_F(PackageDbLockTest, AnotherUsersLockFileHoldsNoRootRun) {
    if (geteuid() != 0) GTEST_SKIP() << "playing another user (uid 65534) needs root";
    ASSERT_EQ(0, chmod(m_Dir.path().c_str(), 0711));
    // A folder that uid 65534's group may write counts as one others may
    // write: nothing is built there.
    const std::string shared = m_Dir.file("cache");
    ASSERT_EQ(0, mkdir(shared.c_str(), 0770));
    ASSERT_EQ(0, chown(shared.c_str(), 0, 65534));
    ASSERT_EQ(0, chmod(shared.c_str(), 0770));
    EXPECT_TRUE(buildInChild(shared + "/packagedb.cdb", c_errPkgDbCreate)) << m_Errors;
    // A lock file that uid 65534 was left (its folder shared once) and holds.
    const std::string own = m_Dir.file("own");
    ASSERT_EQ(0, mkdir(own.c_str(), 0711));
    const std::string db = own + "/packagedb.cdb";
    ASSERT_TRUE(buildInChild(db, 0)) << m_Errors;
    const std::string before = cmntest::readFile(db);
    ASSERT_TRUE(cmntest::writeFile(db + ".lock", ""));
    ASSERT_EQ(0, chown((db + ".lock").c_str(), 65534, 65534));
    LockHolderT theirs(db + ".lock", true);
    ASSERT_TRUE(theirs.holding());
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(buildInChild(db, c_errPkgDbCreate)) << run << "\n" << m_Errors;
        EXPECT_EQ("E1AA0134 The package database is built only under a lock file of the running user with one "
                  "name: file '" + db + ".lock' is owned by uid 65534\nE1AA012E Failed to create the package "
                  "database " + db + "\n",
                  m_Errors)
            << run;
        EXPECT_LT(m_Took, 10000) << "refused, not waited for";
    }
    EXPECT_EQ(before, cmntest::readFile(db));
}

// A builder of this user that hangs with the lock: the next build waits the
// configured time, then fails in words and leaves the database as it was.
TEST_F(PackageDbLockTest, AHolderThatNeverLetsGoIsWaitedForABoundedTime) {
    ASSERT_TRUE(buildInChild(m_Path, 0)) << m_Errors;
    const std::string before = cmntest::readFile(m_Path);
    LockHolderT hung(m_Path + ".lock", false);
    ASSERT_TRUE(hung.holding());
    // The holder's temporary, which no other build may take for a killed one's.
    const std::string theirs = m_Path + ".Ab12Cd";
    ASSERT_TRUE(cmntest::writeFile(theirs, "being written"));
    constexpr long c_waitMs = 1000;
    EXPECT_TRUE(buildInChild(m_Path, c_errPkgDbLockWait, c_waitMs)) << m_Errors;
    EXPECT_EQ("E1AA0132 The package database " + m_Path + " is already being populated\n"
              "E1AA0135 The package database lock '" + m_Path + ".lock' was still held by another process "
              "after 1 seconds\n",
              m_Errors);
    EXPECT_GE(m_Took, c_waitMs);
    EXPECT_LT(m_Took, 3 * c_waitMs);
    EXPECT_EQ(before, cmntest::readFile(m_Path));
    EXPECT_EQ("being written", cmntest::readFile(theirs));
}

// A build that was killed left its temporary beside the database, up to the
// database's size (named as temporaries are, or as older builds named
// theirs); the next build, holding the lock, removes it, and only what such
// a build makes: a link at such a name, another database's temporary and
// other names stay.
TEST_F(PackageDbLockTest, ABuildRemovesWhatKilledBuildsLeft) {
    ASSERT_TRUE(buildInChild(m_Path, 0)) << m_Errors;
    const std::string decoy = m_Dir.file("decoy");
    ASSERT_TRUE(cmntest::writeFile(decoy, "keep\n"));
    const std::string left[] = {m_Path + ".Ab12Cd", m_Dir.file(".packagedb.cdb.Ab12Cd")};
    for (const std::string& name : left) ASSERT_TRUE(cmntest::writeFile(name, cmntest::readFile(m_Path)));
    const std::string kept[] = {m_Path + ".Zz99zz", m_Dir.file(".packagedb.cdb.Zz99zz"),
                                m_Dir.file("other.cdb.Ab12Cd"), m_Dir.file(".other.cdb.Ab12Cd"),
                                m_Path + ".Ab12C", m_Path + ".Ab12C-", m_Path + ".tmp"};
    ASSERT_EQ(0, symlink(decoy.c_str(), kept[0].c_str()));
    ASSERT_EQ(0, symlink(decoy.c_str(), kept[1].c_str()));
    for (size_t i = 2; i < sizeof kept / sizeof kept[0]; ++i) ASSERT_TRUE(cmntest::writeFile(kept[i], "x"));
    ASSERT_TRUE(buildInChild(m_Path, 0)) << m_Errors;
    struct stat st;
    for (const std::string& name : left) EXPECT_NE(0, lstat(name.c_str(), &st)) << name;
    for (const std::string& name : kept) EXPECT_EQ(0, lstat(name.c_str(), &st)) << name;
    EXPECT_EQ("keep\n", cmntest::readFile(decoy));
}

TEST(PackageDbLockWaitTest, TheWaitIsACommandsTimeOutUnlessSet) {
    EXPECT_EQ(ProcessC::GetDefaultTimeout().get(), PackageDbLockC::Wait().get());
}

}  // namespace
