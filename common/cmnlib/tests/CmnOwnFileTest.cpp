// Whose files another user's run (uid 65534) takes: its own, and root's
// when it only reads them; never root's for writing, nor a third user's,
// nor one others may write when that is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "common/cmnlib/CmnOwnFile.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/WaitLimit.h"

namespace {

TEST(CmnOwnFile, AReaderTakesRootsFilesAWriterOnlyItsOwn) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as uid 65534";
    cmntest::TempDirT dir;
    ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
    const auto made = [&dir](const char* p_Name, uid_t p_Owner, mode_t p_Mode) {
        const std::string path = dir.file(p_Name);
        EXPECT_TRUE(cmntest::writeFile(path, "x"));
        EXPECT_EQ(0, chown(path.c_str(), p_Owner, p_Owner));
        EXPECT_EQ(0, chmod(path.c_str(), p_Mode));
        return path;
    };
    const struct {
        const char* m_what;
        std::string m_path;
        int m_flags;
        std::string m_why;  // empty when the file is taken
    } cases[] = {
        {"root's file, read", made("root", 0, 0644), O_RDONLY, ""},
        {"its own file, read", made("own", 65534, 0644), O_RDONLY, ""},
        {"its own file, written", made("ownw", 65534, 0644), O_WRONLY, ""},
        {"root's file anyone may write, written", made("rootw", 0, 0666), O_WRONLY,
         "is owned by uid 0"},
        {"root's file anyone may write, read", made("open", 0, 0666), O_RDONLY,
         "is writable by others"},
        {"a third user's file, read", made("third", 1, 0644), O_RDONLY, "is owned by uid 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        int said[2];
        ASSERT_EQ(0, pipe(said));
        const pid_t pid = fork();
        if (pid == 0) {
            close(said[0]);
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
            std::string why;
            const int fd = CmnOpenOwnFile(c.m_path.c_str(), c.m_flags | O_CLOEXEC, 0, true, &why);
            const std::string text = fd >= 0 ? "taken" : why;
            _exit(write(said[1], text.data(), text.size()) == static_cast<ssize_t>(text.size())
                      ? 0
                      : 91);
        }
        close(said[1]);
        std::string text;
        testsupport::readAllUntil(said[0], text, testsupport::DeadlineC());
        close(said[0]);
        int status = 0;
        ASSERT_TRUE(pid > 0 && testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()));
        EXPECT_EQ(0, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(c.m_why.empty() ? "taken" : c.m_why, text);
    }
}

}  // namespace
