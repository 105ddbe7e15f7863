// A writer whose temporary could not be made leaves errno as that failure
// left it, through its destructor too: the caller's words name the real
// cause (the descriptor limit, a full disk), not a removal of a file that
// was never there. Each case in a child of its own, whose limits it sets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/ReplacingWriterC.h"
#include "common/testsupport/WaitLimit.h"

namespace {

// Fills the descriptor table but one slot, which the writer's copy of the
// folder takes: its temporary then fails with EMFILE.
void leaveOneDescriptor() {
    const struct rlimit limit = {64, 64};
    (void)setrlimit(RLIMIT_NOFILE, &limit);
    int last = -1;
    for (;;) {
        const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        last = fd;
    }
    if (last >= 0) close(last);
}

TEST(ReplacingWriter, ErrnoOfAFailedTemporarySurvivesTheWriter) {
    const struct {
        const char* m_What;
        void (*m_Prepare)();
        int m_Errno;
    } cases[] = {
        {"at the descriptor limit", &leaveOneDescriptor, EMFILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_What);
        cmntest::TempDirT dir;
        const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        const pid_t pid = fork();
        if (pid == 0) {
            c.m_Prepare();
            int inside = 0;
            {
                ReplacingWriterC writer(folder, "target", nullptr, "target.", ".tmp");
                if (writer.good()) _exit(90);
                inside = errno;
            }
            // 0: the same errno inside and after; 1: the destructor changed it.
            _exit(inside != c.m_Errno ? 91 : errno == inside ? 0 : 1);
        }
        close(folder);
        int status = 0;
        ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status)) << "90: the temporary was made; 91: another errno than expected; "
                                             "1: the destructor changed errno";
    }
}

}  // namespace
