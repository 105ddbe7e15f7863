// Time limits for the waits of test harnesses on a child, a pipe, a FIFO or
// a file: a harness that waits without one hangs the suite when the child
// never gets there, where it should fail the test and say what it waited for.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// What every harness wait is allowed: generous, so only a hang reaches it.
constexpr int c_WaitSeconds = 30;

class DeadlineC {
public:
    explicit DeadlineC(int p_Seconds = c_WaitSeconds)
        : m_End(std::chrono::steady_clock::now() + std::chrono::seconds(p_Seconds)) {}
    // Milliseconds left, 0 once passed.
    int msLeft() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_End - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    }
    bool passed() const { return msLeft() == 0; }

private:
    std::chrono::steady_clock::time_point m_End;
};

// Polls one descriptor for p_Events until the deadline; false when it passed.
inline bool pollUntil(int p_Fd, short p_Events, const DeadlineC& p_Deadline) {
    for (;;) {
        pollfd p = {p_Fd, p_Events, 0};
        const int r = poll(&p, 1, p_Deadline.msLeft());
        if (r > 0) return true;
        if (r == 0 || errno != EINTR) return false;
    }
}

// Appends what p_Fd gives until end of file; false when the deadline came
// first (or reading failed).
inline bool readAllUntil(int p_Fd, std::string& p_Out, const DeadlineC& p_Deadline) {
    char buf[4096];
    for (;;) {
        if (!pollUntil(p_Fd, POLLIN, p_Deadline)) return false;
        const ssize_t n = read(p_Fd, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
        if (n > 0) p_Out.append(buf, static_cast<size_t>(n));
    }
}

// Waits for the child p_Pid to end; true with its wait status in p_Status.
// At the deadline the child is killed and reaped, and the result is false.
inline bool waitChildUntil(pid_t p_Pid, int& p_Status, const DeadlineC& p_Deadline) {
    int pause = 1;
    for (;;) {
        const pid_t r = waitpid(p_Pid, &p_Status, WNOHANG);
        if (r == p_Pid) return true;
        if (r < 0 && errno != EINTR) return false;
        if (p_Deadline.passed()) {
            kill(p_Pid, SIGKILL);
            while (waitpid(p_Pid, &p_Status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        poll(nullptr, 0, std::min(pause, p_Deadline.msLeft()));
        pause = std::min(pause * 2, 20);
    }
}

// The exit status of p_Pid, waited for up to p_Seconds; -1 when it did not
// exit normally or was killed at the limit.
inline int childExitStatus(pid_t p_Pid, int p_Seconds = c_WaitSeconds) {
    int status = 0;
    if (p_Pid <= 0 || !waitChildUntil(p_Pid, status, DeadlineC(p_Seconds))) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens the FIFO p_Path for reading and waits until a writer sends
// something or closes; true when a writer came before the deadline.
inline bool awaitFifoWriter(const std::string& p_Path, const DeadlineC& p_Deadline) {
    // Non-blocking, so the open itself cannot wait for a writer.
    const int in = open(p_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    const bool came = pollUntil(in, POLLIN, p_Deadline);
    close(in);
    return came;
}

// Opens the FIFO p_Path for writing once a reader holds it; the descriptor,
// or -1 when no reader came before the deadline.
inline int openFifoWriter(const std::string& p_Path, const DeadlineC& p_Deadline) {
    for (;;) {
        const int out = open(p_Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (out >= 0 || errno != ENXIO || p_Deadline.passed()) return out;
        poll(nullptr, 0, 5);
    }
}

// The last p_Lines lines of a file, for failure messages.
inline std::string fileTail(const std::string& p_Path, size_t p_Lines = 20) {
    std::ifstream in(p_Path);
    if (!in) return "(" + p_Path + " is missing)\n";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        if (lines.size() > p_Lines) lines.erase(lines.begin());
    }
    std::ostringstream out;
    for (const std::string& l : lines) out << l << '\n';
    return out.str();
}

// "waited 30 s for WHAT", then the tail of each log named.
inline std::string waitedFor(const std::string& p_What, const std::vector<std::string>& p_Logs = {},
                             int p_Seconds = c_WaitSeconds) {
    std::string text = "waited " + std::to_string(p_Seconds) + " s for " + p_What;
    for (const std::string& log : p_Logs) text += "\n--- end of " + log + ":\n" + fileTail(log);
    return text;
}

}  // namespace testsupport
