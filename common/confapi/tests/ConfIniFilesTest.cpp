// The INI files behind the store: missing files, changes made by other
// processes, the lock file between writers, merged saves and write-through.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/confapi/tests/ConfTestUtil.h"
#include "common/testsupport/WaitLimit.h"

using conftest::s;

namespace {

class ConfIniFilesTest : public conftest::StoreFixture {
protected:
    std::vector<std::string> entries(const std::string& dir) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Sleeps until the wall clock reaches the next whole second.
    static void nextSecond() {
        const time_t start = time(nullptr);
        while (time(nullptr) == start) {
            usleep(20 * 1000);
        }
    }
    void attachExisting() {
        ASSERT_EQ(m_store.AddIniFile(s(path()), s("HKLM"), s(conftest::c_attachKey)), 0);
    }
    // Sets the file's modification time to sec and nsec.
    void touch(const std::string& file, time_t sec, long nsec) {
        struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
};

// Runs body in a child process; the child's exit code is body's result.
template <class BodyT>
pid_t startChild(BodyT body) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    return pid;
}

int waitChild(pid_t pid) { return testsupport::childExitStatus(pid); }

TEST_F(ConfIniFilesTest, MissingFileIsCreatedWithItsDirectoryOnFirstWrite) {
    const std::string file = path("etc/deep/config.ini");
    ASSERT_EQ(m_store.AddIniFile(s(file), s("HKLM"), s(conftest::c_attachKey)), 0);
    EXPECT_EQ(value("Common", "v"), "<" + std::to_string(c_confErrNotFound) + ">");
    ConfRegKeyT handle = 0;
    EXPECT_EQ(m_store.OpenKey(HKEY_LOCAL_MACHINE, s(conftest::c_productKey), 0, &handle),
              c_confErrNotFound);
    ASSERT_EQ(setValue("Common", "v", "1"), 0);
    EXPECT_EQ(cmntest::readFile(file), "\n[Corvane\\Common]\n\nv=1\n");
    EXPECT_EQ(value("Common", "v"), "1");
    EXPECT_EQ(entries(path("etc/deep")), std::vector<std::string>{"config.ini"});
}

TEST_F(ConfIniFilesTest, SavesLeaveNeitherLockNorTemporaryFile) {
    attach("[Corvane\\Common]\nv=1\n");
    ASSERT_EQ(setValue("Common", "v", "2"), 0);
    EXPECT_EQ(entries(m_dir.path()), std::vector<std::string>{"config.ini"});
}

TEST_F(ConfIniFilesTest, SavesKeepTheFileMode) {
    attach("[Corvane\\Common]\nv=1\n");
    ASSERT_EQ(chmod(path().c_str(), 0640), 0);
    ASSERT_EQ(setValue("Common", "v", "2"), 0);
    struct stat st;
    ASSERT_EQ(stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ConfIniFilesTest, ChangeByAnotherWriterIsSeenOnceTheSecondHasPassed) {
    attach("[Corvane\\Common]\nv=old\n");
    EXPECT_EQ(value("Common", "v"), "old");
    write("[Corvane\\Common]\nv=new\n");
    nextSecond();
    EXPECT_EQ(value("Common", "v"), "new");
}

TEST_F(ConfIniFilesTest, ChangeWithinTheSameSecondIsSeen) {
    // Both versions carry the same whole-second time and the same size:
    // only the nanoseconds tell them apart.
    write("[Corvane\\Common]\nv=aaa\n");
    touch(path(), 1700000000, 100);
    attachExisting();
    EXPECT_EQ(value("Common", "v"), "aaa");
    write("[Corvane\\Common]\nv=bbb\n");
    touch(path(), 1700000000, 200);
    nextSecond();
    EXPECT_EQ(value("Common", "v"), "bbb");
}

// Write-through switched on again (as a run does once it holds its lock)
// looks at the files at the next read, in the very second of the last
// look: what another writer saved then is seen without a wait.
TEST_F(ConfIniFilesTest, WriteThroughOnLooksAtTheFilesAgainAtOnce) {
    nextSecond();
    attach("[Corvane\\Common]\nv=old\n");
    EXPECT_EQ(value("Common", "v"), "old");
    write("[Corvane\\Common]\nv=newer\n");
    ASSERT_EQ(m_store.SetWriteThrough(true), 0);
    EXPECT_EQ(value("Common", "v"), "newer");
}

TEST_F(ConfIniFilesTest, ReplacedFileOfTheSameTimeAndSizeIsSeen) {
    write("[Corvane\\Common]\nv=aaa\n");
    touch(path(), 1700000000, 0);
    attachExisting();
    EXPECT_EQ(value("Common", "v"), "aaa");
    ASSERT_TRUE(cmntest::writeFile(path("other"), "[Corvane\\Common]\nv=bbb\n"));
    touch(path("other"), 1700000000, 0);
    ASSERT_EQ(rename(path("other").c_str(), path().c_str()), 0);
    nextSecond();
    EXPECT_EQ(value("Common", "v"), "bbb");
}

TEST_F(ConfIniFilesTest, TwoProcessesAddingToOneSectionKeepBothValues) {
    attach("[Corvane\\Common]\nv=1\n");
    const std::string file = path();
    const pid_t child = startChild([&] {
        ConfRegistryIniC other;
        if (other.AddIniFile(s(file), s("HKLM"), s(conftest::c_attachKey)) != 0) return 2;
        return other.CreateString(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("fromChild"),
                                  s("c")) == 0
                   ? 0
                   : 3;
    });
    ASSERT_EQ(waitChild(child), 0);
    // This process has not re-read the file yet: its merge keeps the child's value.
    ASSERT_EQ(setValue("Common", "fromParent", "p"), 0);
    EXPECT_EQ(read(), "[Corvane\\Common]\nv=1\nfromChild=c\nfromParent=p\n");
    EXPECT_EQ(value("Common", "fromChild"), "c");
}

TEST_F(ConfIniFilesTest, LockHeldElsewhereFailsTheSaveAndKeepsTheChange) {
    attach("[Corvane\\Common]\nv=1\n");
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const std::string lock = path() + ".lck";
    const pid_t child = startChild([&] {
        UnxFilckerC holder(FileNameC(s(lock)));
        if (holder.lockFile() != 0) return 2;
        char c = 'r';
        if (::write(ready[1], &c, 1) != 1) return 3;
        if (::read(release[0], &c, 1) != 1) return 4;
        return holder.releaseFile() ? 0 : 5;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(setValue("Common", "v", "2"), c_confErrLockFile);
    EXPECT_EQ(read(), "[Corvane\\Common]\nv=1\n");
    EXPECT_EQ(value("Common", "v"), "2");  // kept in memory
    ASSERT_EQ(::write(release[1], &c, 1), 1);
    ASSERT_EQ(waitChild(child), 0);
    // The next save of the file writes the kept change too.
    ASSERT_EQ(setValue("Common", "w", "3"), 0);
    EXPECT_EQ(read(), "[Corvane\\Common]\nv=2\nw=3\n");
    for (int fd : {ready[0], ready[1], release[0], release[1]}) {
        close(fd);
    }
}

TEST_F(ConfIniFilesTest, LeftoverLockFileDelaysNothing) {
    attach("[Corvane\\Common]\nv=1\n");
    ASSERT_TRUE(cmntest::writeFile(path() + ".lck", ""));
    m_store.setLockWait(1);
    ASSERT_EQ(setValue("Common", "v", "2"), 0);
    EXPECT_EQ(read(), "[Corvane\\Common]\nv=2\n");
    EXPECT_EQ(entries(m_dir.path()), std::vector<std::string>{"config.ini"});
}

// What another user can put at the lock file's name: a link, a second name
// of another file, a FIFO, a file of their own locked by them. The save
// fails at once, in a child so that a hang fails the test instead of
// holding it, and writes nothing.
TEST_F(ConfIniFilesTest, PlantedLockFilesFailTheSaveAtOnce) {
    enum PlantT { LINK, HARD_LINK, FIFO, FOREIGN_LOCKED };
    const std::pair<PlantT, const char*> plants[] = {{LINK, "a link"},
                                                     {HARD_LINK, "a second name of another file"},
                                                     {FIFO, "a FIFO"},
                                                     {FOREIGN_LOCKED, "uid 65534's locked file"}};
    const std::string victim = path("victim");
    const std::string lock = path() + ".lck";
    attach("[Corvane\\Common]\nv=1\n");
    // The program's wait: a lock that may be waited for would hold the child
    // for 20 s, past its limit below.
    m_store.setLockWait(20);
    for (const auto& plant : plants) {
        if (plant.first == FOREIGN_LOCKED && geteuid() != 0) continue;  // only root can play uid 65534
        ASSERT_TRUE(cmntest::writeFile(victim, "keep"));
        pid_t holder = -1;
        int ready[2] = {-1, -1};
        ASSERT_EQ(pipe(ready), 0);
        if (plant.first == LINK) {
            ASSERT_EQ(symlink(victim.c_str(), lock.c_str()), 0);
        } else if (plant.first == HARD_LINK) {
            ASSERT_EQ(link(victim.c_str(), lock.c_str()), 0);
        } else if (plant.first == FIFO) {
            ASSERT_EQ(mkfifo(lock.c_str(), 0666), 0);
        } else {
            ASSERT_TRUE(cmntest::writeFile(lock, ""));
            ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
            ASSERT_EQ(chmod(lock.c_str(), 0666), 0);
            ASSERT_EQ(chmod(m_dir.path().c_str(), 0755), 0);  // for uid 65534 to reach it
            holder = startChild([&] {
                if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
                const int fd = open(lock.c_str(), O_RDWR);
                struct flock fl = {};
                fl.l_type = F_WRLCK;
                fl.l_whence = SEEK_SET;
                if (fd < 0 || fcntl(fd, F_SETLK, &fl) != 0) return 3;
                char c = 'r';
                if (::write(ready[1], &c, 1) != 1) return 4;
                sleep(testsupport::c_WaitSeconds);  // killed by the test before
                return 0;
            });
            char c = 0;
            ASSERT_TRUE(testsupport::pollUntil(ready[0], POLLIN, testsupport::DeadlineC())) << plant.second;
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
        }
        const pid_t saver = startChild([&] { return setValue("Common", "v", "2") == c_confErrLockFile ? 0 : 1; });
        // The save runs in the child: this process's store stays unchanged.
        EXPECT_EQ(testsupport::childExitStatus(saver, 10), 0) << plant.second;
        if (holder > 0) {
            kill(holder, SIGKILL);
            testsupport::childExitStatus(holder);
        }
        EXPECT_EQ(cmntest::readFile(victim), "keep") << plant.second;
        EXPECT_EQ(read(), "[Corvane\\Common]\nv=1\n") << plant.second;
        unlink(lock.c_str());
        close(ready[0]);
        close(ready[1]);
    }
}

// A file is judged each time it is looked at: a version others could have
// written is not read, and the next version that passes is.
TEST_F(ConfIniFilesTest, EveryLookJudgesTheFileAgain) {
    attach("[Corvane\\Common]\nv=1\n");
    EXPECT_EQ(value("Common", "v"), "1");
    write("[Corvane\\Common]\nv=2\n");
    ASSERT_EQ(chmod(path().c_str(), 0666), 0);
    nextSecond();
    EXPECT_EQ(value("Common", "v"), "1");
    ASSERT_EQ(chmod(path().c_str(), 0644), 0);
    nextSecond();
    EXPECT_EQ(value("Common", "v"), "2");
}

// A link root made in a folder that passes is followed both ways: the
// values are read from its target, and a save replaces the target in the
// target's folder, keeping its mode, while the link stays.
TEST_F(ConfIniFilesTest, SavesThroughALinkReplaceItsTarget) {
    ASSERT_EQ(mkdir(path("real").c_str(), 0755), 0);
    write("[Corvane\\Common]\nv=1\n", "real/config.ini");
    ASSERT_EQ(chmod(path("real/config.ini").c_str(), 0640), 0);
    ASSERT_EQ(symlink("real/config.ini", path().c_str()), 0);
    ASSERT_EQ(m_store.AddIniFile(s(path()), s("HKLM"), s(conftest::c_attachKey)), 0);
    EXPECT_EQ(value("Common", "v"), "1");
    ASSERT_EQ(setValue("Common", "v", "2"), 0);
    struct stat st;
    ASSERT_EQ(lstat(path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read("real/config.ini"), "[Corvane\\Common]\nv=2\n");
    ASSERT_EQ(stat(path("real/config.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(path("real")), std::vector<std::string>{"config.ini"});
    EXPECT_EQ(entries(m_dir.path()), (std::vector<std::string>{"config.ini", "real"}));
}

// The attack on a root run: a file named through a link in a folder of
// uid 65534's, who flips the link between root's file and one of its own
// and replaces whatever root makes there with a link to root's file. The
// store reads and writes nothing there, so root's file keeps its owner
// and its content, and no file of root's ever appears in that folder.
TEST_F(ConfIniFilesTest, ALinkFlippedInAnotherUsersFolderGetsNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to play uid 65534";
    ASSERT_EQ(chmod(m_dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path("root").c_str(), 0700), 0);
    const std::string victim = path("root/config.ini");
    write("[Corvane\\Common]\nv=root\n", "root/config.ini");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    const std::string att = path("att");
    ASSERT_EQ(mkdir(att.c_str(), 0755), 0);
    ASSERT_EQ(chown(att.c_str(), 65534, 65534), 0);
    const std::string named = att + "/config.ini";
    ASSERT_EQ(symlink(victim.c_str(), named.c_str()), 0);
    ASSERT_EQ(lchown(named.c_str(), 65534, 65534), 0);
    int ready[2];
    int stop[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    const pid_t attacker = startChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
        const std::string mine = att + "/mine.ini";
        if (!cmntest::writeFile(mine, "[Corvane\\Common]\nv=mine\n")) return 3;
        char c = 'r';
        if (::write(ready[1], &c, 1) != 1) return 4;
        int seen = 0;
        const testsupport::DeadlineC deadline(testsupport::c_WaitSeconds);
        struct pollfd told = {stop[0], POLLIN, 0};
        for (int i = 0; !deadline.passed() && poll(&told, 1, 0) == 0; ++i) {
            const std::string next = att + "/next";
            if (symlink((i % 2 == 0 ? mine : victim).c_str(), next.c_str()) == 0) rename(next.c_str(), named.c_str());
            for (const std::string& e : entries(att)) {
                struct stat st;
                const std::string entry = att + "/" + e;
                if (lstat(entry.c_str(), &st) == 0 && st.st_uid != 65534) {
                    ++seen;
                    if (symlink(victim.c_str(), next.c_str()) == 0) rename(next.c_str(), entry.c_str());
                }
            }
        }
        return seen == 0 ? 0 : 1;
    });
    char c = 0;
    ASSERT_TRUE(testsupport::pollUntil(ready[0], POLLIN, testsupport::DeadlineC()));
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(m_store.AddIniFile(s(named), s("HKLM"), s(conftest::c_attachKey)), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(setValue("Common", "v", "set" + std::to_string(i)), 0);
        nextSecond();
        const std::string read = value("Common", "v");
        EXPECT_TRUE(read != "root" && read != "mine") << "read through the link: " << read;
    }
    ASSERT_EQ(::write(stop[1], &c, 1), 1);
    EXPECT_EQ(testsupport::childExitStatus(attacker), 0) << "the attacker saw a file of root's";
    struct stat st;
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(read("root/config.ini"), "[Corvane\\Common]\nv=root\n");
    for (int fd : {ready[0], ready[1], stop[0], stop[1]}) {
        close(fd);
    }
}

TEST_F(ConfIniFilesTest, WriteThroughOffKeepsChangesUntilSwitchedBackOn) {
    attach("[Corvane\\Common]\nv=1\n", "a.ini");
    write("[Other]\nx=1\n", "b.ini");
    ASSERT_EQ(m_store.AddIniFile(s(path("b.ini")), s("HKCU"), s("")), 0);
    ASSERT_EQ(m_store.SetWriteThrough(false), 0);
    ASSERT_EQ(setValue("Common", "v", "2"), 0);
    ASSERT_EQ(m_store.CreateString(HKEY_CURRENT_USER, s("Other"), s("x"), s("2")), 0);
    EXPECT_EQ(read("a.ini"), "[Corvane\\Common]\nv=1\n");
    EXPECT_EQ(read("b.ini"), "[Other]\nx=1\n");
    ASSERT_EQ(m_store.SetWriteThrough(true), 0);
    EXPECT_EQ(read("a.ini"), "[Corvane\\Common]\nv=2\n");
    EXPECT_EQ(read("b.ini"), "[Other]\nx=2\n");
}

// Switching back on saves only what changed meanwhile: a file only read
// keeps its inode and its time.
TEST_F(ConfIniFilesTest, WriteThroughOnAgainLeavesFilesOnlyRead) {
    attach("[Corvane\\Common]\nv=1\n", "a.ini");
    write("[Other]\nx=1\n", "b.ini");
    ASSERT_EQ(m_store.AddIniFile(s(path("b.ini")), s("HKCU"), s("")), 0);
    struct stat before;
    ASSERT_EQ(stat(path("a.ini").c_str(), &before), 0);
    ASSERT_EQ(m_store.SetWriteThrough(false), 0);
    ASSERT_EQ(m_store.CreateString(HKEY_CURRENT_USER, s("Other"), s("x"), s("2")), 0);
    ASSERT_EQ(m_store.SetWriteThrough(true), 0);
    EXPECT_EQ(read("b.ini"), "[Other]\nx=2\n");
    struct stat after;
    ASSERT_EQ(stat(path("a.ini").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(read("a.ini"), "[Corvane\\Common]\nv=1\n");
}

TEST_F(ConfIniFilesTest, LockObject) {
    const std::string lock = path("x.lck");
    UnxFilckerC first{FileNameC(s(lock))};
    UnxFilckerC second{FileNameC(s(lock))};
    EXPECT_FALSE(first.isLocked());
    EXPECT_EQ(second.lockFile(0u), -1);
    ASSERT_EQ(first.lockFile(), 0);
    EXPECT_TRUE(first.isLocked());
    struct stat st;
    ASSERT_EQ(stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(second.lockFile(), -1);
    EXPECT_FALSE(second.isLocked());
    EXPECT_TRUE(first.releaseFile());
    EXPECT_FALSE(first.isLocked());
    EXPECT_NE(stat(lock.c_str(), &st), 0);  // removed with the lock
    EXPECT_EQ(second.lockFile(), 0);
    EXPECT_TRUE(second.releaseFile());
    EXPECT_TRUE(second.releaseFile());
    UnxFilckerC nowhere{FileNameC(s(path("no/such/dir/x.lck")))};
    EXPECT_EQ(nowhere.lockFile(3u), -2);
}

}  // namespace
