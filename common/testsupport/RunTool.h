// Runs a program as a test oracle: an argument vector (no shell), chosen
// bytes on its standard input, its standard output caught.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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
    // posix_spawn, not fork: a sanitizer's test process has a large address
    // space whose page tables fork() would copy for every run.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (merge_stderr) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        close(in);
        close(out[0]);
        close(out[1]);
        result.m_status = 98;
        result.m_out = "cannot run " + argv[0] + ": " + strerror(failed) + "\n";
        return result;
    }
    close(in);
    close(out[1]);
    const DeadlineC deadline(c_RunSeconds);
    readAllUntil(out[0], result.m_out, deadline);
    close(out[0]);
    int status = 0;
    if (!waitChildUntil(pid, status, deadline)) {
        result.m_out += "\n" + waitedFor(argv[0] + " to end", {}, c_RunSeconds);
    } else if (WIFEXITED(status)) {
        result.m_status = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace testsupport
