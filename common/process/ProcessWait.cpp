// ProcessC::Wait: the child's output is copied as soon as poll reports it;
// once the output is closed the end of the child itself is waited for
// through a process descriptor, so it is noticed at once. The time-out
// bounds both phases.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "common/error/api/ResultCodes.h"
#include "common/ipc/ThreadC.h"
#include "common/process/ProcessC.h"
#include "common/process/ProcessDescriptors.h"
#include "common/process/ProcessInternal.h"

namespace {

// How long a killed group has to close its output and end.
constexpr S64BitT c_killGraceMs = 2000;
// The step of the fallback when no process descriptor can be had, and the
// shortest spacing of callbacks.
constexpr S64BitT c_pollStepMs = 100;
constexpr S64BitT c_forever = LLONG_MAX;

// A close-on-exec descriptor that becomes readable when the child ends,
// or -1.
int openProcessDesc(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

int pollTimeout(S64BitT ms) {
    if (ms < 0) {
        return 0;
    }
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

S64BitT shorter(S64BitT a, S64BitT b) { return a < b ? a : b; }

// Calls the caller's callback about every interval.
class CallbackClockC {
public:
    CallbackClockC(ProcessC::WaitCallbackT callback, void* userData, MillisecondsC interval)
        : m_callback(callback),
          m_userData(userData),
          m_interval(interval.get() > static_cast<U64BitT>(c_pollStepMs)
                         ? static_cast<S64BitT>(shorter(interval.get(), LLONG_MAX / 2))
                         : c_pollStepMs),
          m_last(ProcessMonotonicMs()) {}

    // Milliseconds until the next call is due; c_forever without a callback.
    S64BitT untilDue() const {
        return m_callback == nullptr ? c_forever : m_last + m_interval - ProcessMonotonicMs();
    }

    // A false answer asks the child to end; its output is still collected.
    void check(ProcessC* process) {
        if (m_callback == nullptr || untilDue() > 0) {
            return;
        }
        m_last = ProcessMonotonicMs();
        if (!m_callback(process, m_userData)) {
            (void)process->Terminate();
        }
    }

private:
    ProcessC::WaitCallbackT m_callback;
    void* m_userData;
    S64BitT m_interval;
    S64BitT m_last;
};

// One poll over the open output pipes, copying what is ready. -1 when poll
// failed (errno set), else 0; the first copy failure goes to failure.
int copyReadyOutput(ProcessC::StdOutDescC* const outputs[2], S64BitT timeoutMs, ErrorT& failure) {
    struct pollfd fds[2];
    ProcessC::StdOutDescC* owners[2];
    nfds_t count = 0;
    for (int i = 0; i < 2; ++i) {
        NativeFileDescT fd = outputs[i]->GetParentFDToChild();
        if (fd >= 0) {
            fds[count] = {fd, POLLIN, 0};
            owners[count++] = outputs[i];
        }
    }
    int ready = poll(fds, count, pollTimeout(timeoutMs));
    if (ready < 0) {
        return errno == EINTR ? 0 : -1;
    }
    for (nfds_t i = 0; i < count && ready > 0; ++i) {
        if (fds[i].revents != 0) {
            ErrorT copied = owners[i]->CopyFDToStream();
            if (failed(copied) && succeeded(failure)) {
                failure = copied;
            }
        }
    }
    return 0;
}

bool outputOpen(ProcessC::StdOutDescC* const outputs[2]) {
    return outputs[0]->GetParentFDToChild() >= 0 || outputs[1]->GetParentFDToChild() >= 0;
}

}  // namespace

S64BitT ProcessC::TimeLeft() const {
    const U64BitT timeout = m_Timeout.get();
    const S64BitT elapsed = ProcessMonotonicMs() - m_StartTime;
    if (timeout > static_cast<U64BitT>(LLONG_MAX / 2)) {
        return c_forever;
    }
    const S64BitT left = static_cast<S64BitT>(timeout) - elapsed;
    return left > 0 ? left : 0;
}

ErrorT ProcessC::Expire() {
    g_trcProcess("Process %d did not end within %lu ms; killing its process group",
                 ArgListC(static_cast<int>(m_ProcessHandle)) << m_Timeout.get());
    // The child leads its own group, unless it has not got that far yet.
    if (kill(-m_ProcessHandle, SIGKILL) != 0) {
        (void)kill(m_ProcessHandle, SIGKILL);
    }
    const S64BitT end = ProcessMonotonicMs() + c_killGraceMs;
    StdOutDescC* const outputs[2] = {&m_Stdout, &m_Stderr};
    ErrorT ignored = 0;
    while (outputOpen(outputs) && ProcessMonotonicMs() < end) {
        if (copyReadyOutput(outputs, end - ProcessMonotonicMs(), ignored) != 0) {
            break;
        }
    }
    (void)m_Stdout.ClosePipe();
    (void)m_Stderr.ClosePipe();
    while (m_Status == -1 && Reap(WNOHANG) == c_errProcessRunning && ProcessMonotonicMs() < end) {
        ThreadC::yield(MillisecondsC(10));
    }
    return c_errProcessTimedOut;
}

ErrorT ProcessC::Wait(WaitCallbackT callback, void* userData, MillisecondsC interval) {
    // Never waitpid for a child this object did not start.
    if (m_ProcessHandle <= 0) {
        return c_errProcessNotStarted;
    }
    CallbackClockC clock(callback, userData, interval);
    StdOutDescC* const outputs[2] = {&m_Stdout, &m_Stderr};
    ErrorT copyFailure = 0;
    while (outputOpen(outputs)) {
        const S64BitT left = m_Status == -1 ? TimeLeft() : c_forever;
        if (left == 0) {
            return Expire();
        }
        if (copyReadyOutput(outputs, shorter(left, clock.untilDue()), copyFailure) != 0) {
            break;
        }
        clock.check(this);
    }

    int procDesc = m_Status == -1 ? openProcessDesc(m_ProcessHandle) : -1;
    ErrorT result = 0;
    while (m_Status == -1) {
        ErrorT reaped = Reap(WNOHANG);
        if (reaped != c_errProcessRunning) {
            result = reaped;
            break;
        }
        clock.check(this);
        const S64BitT left = TimeLeft();
        if (left == 0) {
            result = Expire();
            break;
        }
        const S64BitT step = shorter(left, clock.untilDue());
        if (procDesc >= 0) {
            struct pollfd ended = {procDesc, POLLIN, 0};
            (void)poll(&ended, 1, pollTimeout(step));
        } else {
            ThreadC::yield(MillisecondsC(static_cast<unsigned long>(shorter(step, c_pollStepMs))));
        }
    }
    (void)CloseOwnedDesc(procDesc);
    return succeeded(result) ? copyFailure : result;
}
