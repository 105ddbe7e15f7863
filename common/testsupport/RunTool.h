// Runs a program as a test oracle: an argument vector (no shell), chosen
// bytes on its standard input, its standard output caught.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/testsupport/WaitLimit.h"

namespace testsupport {

// What a whole run of a program may take, longer than a handshake: a driver
// or the program under test under a sanitizer on a busy machine.
constexpr int c_RunSeconds = 120;

struct ToolResultT {
    int m_status = -1;  // exit code; -1 when the program did not exit
    std::string m_out;
};

// argv[0] is looked up along PATH; with merge_stderr its standard error is
// caught with the output.
inline ToolResultT runTool(const std::vector<std::string>& argv, const std::string& input = "",
                           bool merge_stderr = false) {
    ToolResultT result;
    char name[] = "/tmp/tool_input_XXXXXX";
    const int in = mkstemp(name);
    if (in < 0) return result;
    unlink(name);
    if (!input.empty() && write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        close(in);
        return result;
    }
    lseek(in, 0, SEEK_SET);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in);
        return result;
    }
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(&a[0]);
    argp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(in, 0) < 0 || dup2(out[1], 1) < 0) _exit(97);
        if (merge_stderr && dup2(out[1], 2) < 0) _exit(97);
        execvp(argp[0], argp.data());
        _exit(98);
    }
    close(in);
    close(out[1]);
    const DeadlineC deadline(c_RunSeconds);
    readAllUntil(out[0], result.m_out, deadline);
    close(out[0]);
    int status = 0;
    if (pid <= 0) return result;
    if (!waitChildUntil(pid, status, deadline)) {
        result.m_out += "\n" + waitedFor(argv[0] + " to end", {}, c_RunSeconds);
    } else if (WIFEXITED(status)) {
        result.m_status = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace testsupport
