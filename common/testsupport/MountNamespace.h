// Whether this machine lets a test make a private mount namespace, and
// where it does not, why, in words that say what the suite needs of it.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/testsupport/WaitLimit.h"

namespace testsupport {

// What a child met making one: the step that failed (0 none) and errno.
struct MountNamespaceStepT {
    int m_Step = 0;
    int m_Error = 0;
};

inline MountNamespaceStepT tryMountNamespace() {
    int fds[2];
    if (pipe(fds) != 0) return {3, errno};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        MountNamespaceStepT step;
        if (unshare(CLONE_NEWNS) != 0) {
            step = {1, errno};
        } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            step = {2, errno};
        }
        (void)!write(fds[1], &step, sizeof step);
        _exit(0);
    }
    close(fds[1]);
    MountNamespaceStepT step = {3, pid < 0 ? errno : 0};
    if (pid > 0 && read(fds[0], &step, sizeof step) != static_cast<ssize_t>(sizeof step)) step = {3, 0};
    close(fds[0]);
    int status = 0;
    if (pid > 0) (void)waitChildUntil(pid, status, DeadlineC());
    return step;
}

// Empty when a private mount namespace can be made; else why not, and
// what the tests that need one need of the machine.
inline std::string mountNamespaceProblem() {
    static const std::string s_Problem = [] {
        const MountNamespaceStepT step = tryMountNamespace();
        const std::string why = step.m_Error != 0 ? std::strerror(step.m_Error) : "no answer";
        switch (step.m_Step) {
            case 0:
                return std::string();
            case 1:
                return "this machine refuses a private mount namespace (unshare: " + why +
                       "); the test needs root with CAP_SYS_ADMIN, as on a booted system or in a "
                       "privileged container";
            case 2:
                return "the mounts of a private mount namespace cannot be made private (" + why +
                       (step.m_Error == EINVAL ? "): the root '/' is no mount point here (a plain chroot); "
                                               : "); ") +
                       "the test needs a root that is a mount point, as on a booted system or in a container";
            default:
                return "no child could try a private mount namespace (" + why + ")";
        }
    }();
    return s_Problem;
}

// For ASSERT_TRUE: success when a private mount namespace can be made.
inline ::testing::AssertionResult privateMountNamespace() {
    const std::string problem = mountNamespaceProblem();
    if (problem.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no private mount namespace: " << problem;
}

}  // namespace testsupport
