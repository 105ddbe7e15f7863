// What another local user (uid 65534) does to the run's files: plant a
// link in a folder anyone may write. Only root can act as that user.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "common/testsupport/WaitLimit.h"

namespace testsupport {

constexpr uid_t c_NobodyUid = 65534;

// Makes the link p_Link to p_Target as uid 65534; false when that failed
// (always when the test does not run as root).
inline bool symlinkAsNobody(const std::string& p_Target, const std::string& p_Link) {
    if (geteuid() != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(c_NobodyUid) != 0 || setuid(c_NobodyUid) != 0) _exit(90);
        _exit(symlink(p_Target.c_str(), p_Link.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitChildUntil(pid, status, DeadlineC()) && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
