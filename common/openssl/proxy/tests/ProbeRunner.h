// Runs the loader probe (tests/probe/OpenSSLProbe.cpp) in a fresh process
// and gives its "key=value" lines.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/testsupport/WaitLimit.h"

extern char** environ;

namespace ssltest {

struct ProbeResultT {
    int m_status = -1;  // exit code, -1 when the probe did not exit
    std::vector<std::string> m_lines;

    bool has(const std::string& line) const {
        for (const std::string& l : m_lines) {
            if (l == line) return true;
        }
        return false;
    }
    // Lines that start with prefix.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : m_lines) {
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        }
        return out;
    }
};

// The probe with args, run in dir, with the test's environment except that
// LD_LIBRARY_PATH is search_path (unset when empty).
inline ProbeResultT runProbe(const std::vector<std::string>& args, const std::string& dir,
                             const std::string& search_path) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "LD_LIBRARY_PATH=", 16) != 0) env.push_back(*e);
    }
    if (!search_path.empty()) env.push_back("LD_LIBRARY_PATH=" + search_path);
    std::vector<std::string> argv = {PROXY_TEST_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(&a[0]);
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    ProbeResultT result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        if (dup2(fds[1], 1) < 0 || chdir(dir.c_str()) != 0) _exit(97);
        execve(argp[0], argp.data(), envp.data());
        _exit(98);
    }
    close(fds[1]);
    std::string out;
    const testsupport::DeadlineC deadline;
    testsupport::readAllUntil(fds[0], out, deadline);
    close(fds[0]);
    int status = 0;
    if (pid > 0 && !testsupport::waitChildUntil(pid, status, deadline)) {
        out += testsupport::waitedFor("the probe to end") + "\n";
    } else if (pid > 0 && WIFEXITED(status)) {
        result.m_status = WEXITSTATUS(status);
    }
    size_t start = 0;
    for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
        result.m_lines.push_back(out.substr(start, nl - start));
    }
    return result;
}

}  // namespace ssltest
