// ProcessC: set-up, exit state and signals.
#include "common/process/ProcessC.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <cerrno>

#include "common/cmnlib/CmnSys.h"
#include "common/cmnlib/assert.h"
#include "common/error/api/ResultCodes.h"
#include "common/process/ProcessInternal.h"

TraceClassC g_trcProcess = {nullptr, "Communication/Process"};

namespace {

constexpr U64BitT c_defaultTimeoutMs = 600u * 1000u;

std::atomic<U64BitT>& defaultTimeout() {
    static std::atomic<U64BitT> s_timeout(c_defaultTimeoutMs);
    return s_timeout;
}

// The low seven bits of 0x7F mark a stopped child.
bool isStopped(int status) { return (status & 0x7F) == 0x7F; }

}  // namespace

ErrorT ProcessSysFailure(int err) { return err == 0 ? c_errFailure : errnoResult(err); }

S64BitT ProcessMonotonicMs() { return GetMonotonicMs(); }

ProcessC::ProcessC()
    : m_CmdLine(StringC(), CommandLineC::Default),
      m_pWorkingDir(nullptr),
      m_ProcessHandle(-1),
      m_pEnv(nullptr),
      m_bEnvAugment(false),
      m_IgnoreSignalMask(0),
      m_Status(-1),
      m_Timeout(defaultTimeout().load()),
      m_StartTime(0),
      m_ProgramFile(-1) {}

ProcessC::~ProcessC() {
    delete m_pWorkingDir;
    delete m_pEnv;
}

void ProcessC::SetDefaultTimeout(MillisecondsC timeout) { defaultTimeout().store(timeout.get()); }

MillisecondsC ProcessC::GetDefaultTimeout() { return MillisecondsC(defaultTimeout().load()); }

void ProcessC::SetWorkingDirectory(const FileNameC* dir) {
    delete m_pWorkingDir;
    m_pWorkingDir = dir != nullptr ? new FileNameC(*dir) : nullptr;
}

void ProcessC::SetEnvironment(StringArrayC entries, BooleanT augment) {
    delete m_pEnv;
    m_pEnv = new StringArrayC(entries);
    m_bEnvAugment = augment;
}

ErrorT ProcessC::RedirectStdIO(NativeFileDescT in, NativeFileDescT out, NativeFileDescT err) {
    (void)m_Stdin.Redirect(in);
    (void)m_Stdout.Redirect(out);
    (void)m_Stderr.Redirect(err);
    return 0;
}

ErrorT ProcessC::RedirectStdIO(FileNameC* in, FileNameC* out, FileNameC* err) {
    ErrorT result = m_Stdin.Redirect(in);
    if (succeeded(result)) {
        result = m_Stdout.Redirect(out);
    }
    if (succeeded(result)) {
        result = m_Stderr.Redirect(err);
    }
    return result;
}

ErrorT ProcessC::SetPriority(unsigned int priority) {
    (void)priority;
    return c_errUnsupported;
}

ErrorT ProcessC::GetPriority(unsigned int* priority) {
    if (priority == nullptr) {
        CMN_ASSERT_MSG(false, "p != __null");
        return c_errNoOutPointer;
    }
    *priority = 0;
    return c_errUnsupported;
}

ErrorT ProcessC::Reap(int options) {
    for (;;) {
        int status = 0;
        pid_t got = waitpid(m_ProcessHandle, &status, options);
        if (got == m_ProcessHandle) {
            if (isStopped(status)) {
                return c_errProcessRunning;
            }
            m_Status = status;
            return 0;
        }
        if (got == 0) {
            return c_errProcessRunning;
        }
        if (errno != EINTR) {
            return ProcessSysFailure(errno);
        }
    }
}

ErrorT ProcessC::GetExitCode(unsigned long* code) {
    if (code == nullptr) {
        CMN_ASSERT_MSG(false, "code != __null");
        return c_errNoOutPointer;
    }
    *code = 0;
    if (m_ProcessHandle <= 0) {
        return c_errProcessNotStarted;
    }
    if (m_Status == -1) {
        ErrorT reaped = Reap(WNOHANG);
        if (reaped != 0) {
            return reaped;
        }
    }
    if ((m_Status & 0x7F) == 0) {
        *code = static_cast<unsigned long>((m_Status >> 8) & 0xFF);
        return 0;
    }
    *code = static_cast<unsigned long>(m_Status & 0x7F);
    return c_errProcessSignalled;
}

ErrorT ProcessC::GetExitCode(int* code) {
    if (code == nullptr) {
        CMN_ASSERT_MSG(false, "code != __null");
        return c_errNoOutPointer;
    }
    unsigned long value = 0;
    ErrorT result = GetExitCode(&value);
    if (succeeded(result) || result == c_errProcessSignalled) {
        *code = static_cast<int>(value);
    }
    return result;
}

ErrorT ProcessC::GetProcessId(ProcessIdT* pid) {
    if (pid == nullptr) {
        CMN_ASSERT_MSG(false, "pid != __null");
        return c_errNoOutPointer;
    }
    *pid = 0;
    if (m_ProcessHandle < 0) {
        return c_errFailure;
    }
    *pid = m_ProcessHandle;
    return 0;
}

// kill with 0 or -1 would reach the caller's group or every process; a
// reaped child's id may already belong to another process.
ErrorT ProcessC::Signal(int signo) {
    if (m_ProcessHandle <= 0) {
        return c_errProcessNotStarted;
    }
    if (m_Status != -1) {
        return ProcessSysFailure(ESRCH);
    }
    return kill(m_ProcessHandle, signo) == 0 ? 0 : ProcessSysFailure(errno);
}

ErrorT ProcessC::Terminate() { return Signal(SIGTERM); }

ErrorT ProcessC::Suspend() { return Signal(SIGSTOP); }

ErrorT ProcessC::Resume() { return Signal(SIGCONT); }
