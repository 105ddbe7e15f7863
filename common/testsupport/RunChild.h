// Runs a program in a child process with chosen environment changes and
// catches its standard output.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/WaitLimit.h"

namespace testsupport {

// argv[0] is a path. Each change sets a variable, or unsets it when its
// value is null. The output, or "exit <wait status>" when the program did
// not exit with 0 (or "waited 30 s for ..." when it did not end in time).
inline std::string runChild(const std::vector<std::string>& p_Argv,
                            const std::vector<std::pair<std::string, const char*>>& p_Env = {}) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "exit pipe";
    std::vector<std::string> args = p_Argv;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& e : p_Env) {
            if (e.second != nullptr) {
                setenv(e.first.c_str(), e.second, 1);
            } else {
                unsetenv(e.first.c_str());
            }
        }
        if (dup2(out[1], 1) < 0) _exit(97);
        execv(argv[0], argv.data());
        _exit(98);
    }
    close(out[1]);
    std::string text;
    const DeadlineC deadline(c_RunSeconds);
    readAllUntil(out[0], text, deadline);
    close(out[0]);
    int status = 0;
    if (pid < 0) return "exit wait";
    if (!waitChildUntil(pid, status, deadline)) return waitedFor(p_Argv[0] + " to end", {}, c_RunSeconds);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "exit " + std::to_string(status);
}

}  // namespace testsupport
