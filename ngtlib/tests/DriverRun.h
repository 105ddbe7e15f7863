// Runs the driver as a child: on a pseudo-terminal (keys written to the
// master when the output shows a prompt) or with standard input that has
// ended (/dev/null, a pipe whose writer is closed). Every wait is bounded:
// a child that does not finish within the bound is killed and reported.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/testsupport/WaitLimit.h"

extern char** environ;

namespace ngttest {

const int c_nBoundSeconds = testsupport::c_WaitSeconds;

inline std::string driverLog(const std::string& p_sName) {
    return std::string(LOG_TEST_ROOT) + "/ngt_driver_" + p_sName + ".log";
}

inline std::vector<char*> argv(std::vector<std::string>& p_oArgs) {
    std::vector<char*> result;
    for (std::string& arg : p_oArgs) result.push_back(&arg[0]);
    result.push_back(nullptr);
    return result;
}

// Reads what the descriptor has within the time left; false at its end.
inline bool readSome(int p_nFd, std::string& p_sOut, std::chrono::steady_clock::time_point p_oDeadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(p_oDeadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    struct pollfd fd {p_nFd, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(p_nFd, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO on a pty once the child has gone
    p_sOut.append(buffer, static_cast<size_t>(n));
    return true;
}

// Waits for the child, which has closed its output; one that has not done
// so by the deadline is killed first. Its exit status, or -1 when killed.
inline int reap(pid_t p_nPid, std::chrono::steady_clock::time_point p_oDeadline) {
    int status = 0;
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(p_oDeadline - std::chrono::steady_clock::now());
    if (!testsupport::waitChildUntil(p_nPid, status, testsupport::DeadlineC(static_cast<int>(std::max<long long>(0, left.count()))))) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class PtyDriverT {
public:
    explicit PtyDriverT(std::vector<std::string> p_oArgs)
        : m_oDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(c_nBoundSeconds)) {
        p_oArgs.insert(p_oArgs.begin(), NGT_DRIVER);
        std::vector<char*> args = argv(p_oArgs);
        m_nPid = forkpty(&m_nMaster, nullptr, nullptr, nullptr);
        if (m_nPid == 0) {
            execv(NGT_DRIVER, args.data());
            _exit(127);
        }
    }
    PtyDriverT(const PtyDriverT&) = delete;
    PtyDriverT& operator=(const PtyDriverT&) = delete;
    ~PtyDriverT() {
        if (m_nPid > 0 && m_nStatus == -2) m_nStatus = reap(m_nPid, m_oDeadline - std::chrono::hours(1));
        if (m_nMaster >= 0) close(m_nMaster);
    }

    // Until the output after the last wait holds the text; false on timeout.
    bool WaitFor(const std::string& p_sText) {
        for (;;) {
            const size_t at = m_sOutput.find(p_sText, m_nSeen);
            if (at != std::string::npos) {
                m_nSeen = at + p_sText.size();
                return true;
            }
            if (!readSome(m_nMaster, m_sOutput, m_oDeadline)) return false;
        }
    }
    void Write(const std::string& p_sKeys) {
        ssize_t ignored = write(m_nMaster, p_sKeys.data(), p_sKeys.size());
        (void)ignored;
    }
    // Reads to the end and waits for the child: its exit status (-1: killed).
    int Finish() {
        while (readSome(m_nMaster, m_sOutput, m_oDeadline)) {
        }
        m_nStatus = reap(m_nPid, m_oDeadline);
        return m_nStatus;
    }
    const std::string& Output() const { return m_sOutput; }

private:
    std::chrono::steady_clock::time_point m_oDeadline;
    pid_t m_nPid = -1;
    int m_nMaster = -1;
    int m_nStatus = -2;
    std::string m_sOutput;
    size_t m_nSeen = 0;
};

enum EndedInputT { INPUT_DEV_NULL, INPUT_CLOSED_PIPE };

struct EndedRunT {
    int m_nStatus = -1;
    std::string m_sOutput;
};

// The driver with the ended input and standard output on a pipe.
inline EndedRunT runEnded(EndedInputT p_nInput, std::vector<std::string> p_oArgs) {
    EndedRunT result;
    p_oArgs.insert(p_oArgs.begin(), NGT_DRIVER);
    std::vector<char*> args = argv(p_oArgs);
    int out[2];
    int in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return result;
    close(in[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (p_nInput == INPUT_DEV_NULL) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    }
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, NGT_DRIVER, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(in[0]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(c_nBoundSeconds);
    while (readSome(out[0], result.m_sOutput, deadline)) {
    }
    close(out[0]);
    result.m_nStatus = reap(pid, deadline);
    return result;
}

// How often the text stands in the output.
inline int occurrences(const std::string& p_sOutput, const std::string& p_sText) {
    int count = 0;
    for (size_t at = p_sOutput.find(p_sText); at != std::string::npos; at = p_sOutput.find(p_sText, at + 1)) ++count;
    return count;
}

}  // namespace ngttest
