// ProcessC::Create: everything the child needs is prepared before the
// fork, so that the child runs nothing but system calls until it executes
// the program or ends with _exit.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileStreamC.h"
#include "common/process/ProcessC.h"
#include "common/process/ProcessDescriptors.h"
#include "common/process/ProcessEnvBlock.h"
#include "common/process/ProcessInternal.h"
#include "common/tracing/UrlPasswordMask.h"

namespace {

constexpr int c_execReportWaitMs = 5000;
constexpr int c_lastSignal = 63;

struct ChildPlanT {
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;  // null-terminated, into m_args
    std::vector<std::string> m_env;
    std::vector<char*> m_envp;  // null-terminated, into m_env
    std::string m_workDir;
    bool m_hasWorkDir = false;
    int m_source[3] = {0, 1, 2};  // what becomes descriptor 0, 1 and 2
    U64BitT m_ignore = 0;
    int m_report = -1;   // write end of the exec-error pipe
    int m_program = -1;  // the file to execute; -1: m_argv[0], looked up
};

std::string utf8Text(const StringC& text) {
    const UTF8T* bytes = text.utf8();
    std::string out(reinterpret_cast<const char*>(bytes), text.utf8Bytes());
    text.utf8Release(bytes);
    return out;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        pointers.push_back(&text[0]);
    }
    pointers.push_back(nullptr);
    return pointers;
}

void traceCommandLine(const CommandLineC& cmdLine) {
    if (!g_trcProcess()) {
        return;
    }
    std::string text = utf8Text(cmdLine.ToString(CommandLineC::Default));
    maskUrlPasswords(text);
    g_trcProcess("Creating child process '%s'",
                 ArgListC(StringC(text.data(), text.size(), StringC::CC_UTF8)));
}

// ---- In the child: async-signal-safe calls only ----

[[noreturn]] void reportAndExit(int report, int err) {
    ssize_t ignored = write(report, &err, sizeof err);
    (void)ignored;
    _exit(1);
}

void closeRange(unsigned int first, unsigned int last) {
    if (first > last || close_range(first, last, 0) == 0) {
        return;
    }
    struct rlimit limit;
    rlim_t end = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    for (rlim_t fd = first; fd <= last && fd < end; ++fd) {
        (void)::close(static_cast<int>(fd));
    }
}

// 0 or the errno of the failed call.
int connectStdStreams(const int planned[3]) {
    int source[3] = {planned[0], planned[1], planned[2]};
    // A source that is itself a standard descriptor is moved out of the way
    // first, so that connecting one stream cannot overwrite another's source.
    for (int i = 0; i < 3; ++i) {
        if (source[i] != i && source[i] < 3) {
            source[i] = fcntl(source[i], F_DUPFD_CLOEXEC, 3);
            if (source[i] < 0) {
                return errno;
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (source[i] != i) {
            if (dup2(source[i], i) < 0) {
                return errno;
            }
            continue;
        }
        int flags = fcntl(i, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) != 0) {
            (void)fcntl(i, F_SETFD, flags & ~FD_CLOEXEC);
        }
    }
    return 0;
}

void ignoreSignals(U64BitT mask) {
    for (int n = 1; n <= c_lastSignal; ++n) {
        if ((mask & (U64BitT(1) << (n - 1))) != 0) {
            struct sigaction action = {};
            action.sa_handler = SIG_IGN;
            sigemptyset(&action.sa_mask);
            (void)sigaction(n, &action, nullptr);
        }
    }
}

// Closes every descriptor from 3 on but p_Report and p_Program (-1: none).
void closeAllBut(int p_Report, int p_Program) {
    const unsigned int low =
        static_cast<unsigned int>(p_Program >= 0 && p_Program < p_Report ? p_Program : p_Report);
    const unsigned int high =
        static_cast<unsigned int>(p_Program > p_Report ? p_Program : p_Report);
    closeRange(3, low - 1);
    if (high != low) closeRange(low + 1, high - 1);
    closeRange(high + 1, ~0u);
}

// Executes the file open at p_Fd. A script's interpreter reads it as
// /dev/fd/N, which the kernel refuses (ENOENT) while the descriptor closes
// on exec: it is then left open for the interpreter and tried again.
void executeFile(int p_Fd, char* const* p_Argv, char* const* p_Envp) {
    fexecve(p_Fd, p_Argv, p_Envp);
    if (errno != ENOENT) return;
    const int flags = fcntl(p_Fd, F_GETFD);
    if (flags < 0 || fcntl(p_Fd, F_SETFD, flags & ~FD_CLOEXEC) != 0) return;
    fexecve(p_Fd, p_Argv, p_Envp);
}

[[noreturn]] void runChild(const ChildPlanT& plan) {
    int err = connectStdStreams(plan.m_source);
    if (err != 0) {
        reportAndExit(plan.m_report, err);
    }
    // A group of its own, so that a time-out can end whatever it started.
    (void)setsid();
    ignoreSignals(plan.m_ignore);
    closeAllBut(plan.m_report, plan.m_program);
    if (plan.m_hasWorkDir) {
        (void)chdir(plan.m_workDir.c_str());
    }
    if (plan.m_program >= 0) {
        executeFile(plan.m_program, plan.m_argv.data(), plan.m_envp.data());
    } else {
        execvpe(plan.m_argv[0], plan.m_argv.data(), plan.m_envp.data());
    }
    reportAndExit(plan.m_report, errno);
}

// ---- In the parent ----

// The code of the errno the child reported, or 0 when exec closed the pipe
// or nothing came within the wait.
ErrorT readExecReport(int fd) {
    const S64BitT end = ProcessMonotonicMs() + c_execReportWaitMs;
    struct pollfd ready = {fd, POLLIN, 0};
    for (;;) {
        S64BitT left = end - ProcessMonotonicMs();
        if (left <= 0) {
            return 0;
        }
        int n = poll(&ready, 1, static_cast<int>(left));
        if (n > 0) {
            break;
        }
        if (n == 0 || errno != EINTR) {
            return 0;
        }
    }
    int value = 0;
    size_t got = 0;
    while (got < sizeof value) {
        ssize_t n = ::read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return got == sizeof value ? errnoResult(value) : 0;
}

}  // namespace

ErrorT ProcessC::Create(BooleanT p_bSuspended) {
    (void)p_bSuspended;
    if (m_CmdLine.Argc() <= 0) {
        CMN_ASSERT_MSG(false, "m_CmdLine.Argc() > 0");
        return c_errBadArgument;
    }
    traceCommandLine(m_CmdLine);

    ChildPlanT plan;
    const StringArrayC& args = m_CmdLine.Argv();
    for (size_t i = 0; i < args.size(); ++i) {
        plan.m_args.push_back(utf8Text(args[i]));
    }
    plan.m_argv = pointersTo(plan.m_args);
    std::vector<std::string> dropped;
    plan.m_env = BuildChildEnvironment(ChildBaseEnvironment(), m_pEnv, m_bEnvAugment, &dropped);
    plan.m_envp = pointersTo(plan.m_env);
    for (const std::string& name : dropped) {
        g_trcProcess("Not passing the variable %s to the child",
                     ArgListC(StringC(name.data(), name.size(), StringC::CC_SYS8)));
    }
    if (m_pWorkingDir != nullptr) {
        plan.m_workDir = utf8Text(m_pWorkingDir->getPath());
        plan.m_hasWorkDir = true;
    }
    plan.m_source[0] = m_Stdin;
    plan.m_source[1] = m_Stdout;
    plan.m_source[2] = m_Stderr;
    plan.m_ignore = m_IgnoreSignalMask;
    plan.m_program = m_ProgramFile;

    ErrorT result = 0;
    int report[2];
    if (OpenPipeAboveStdIO(report) != 0) {
        result = ProcessSysFailure(errno);
        g_trcProcess("Process creation result %#lx", ArgListC(static_cast<unsigned long>(result)));
        return result;
    }
    plan.m_report = report[1];
    pid_t pid = fork();
    if (pid == 0) {
        runChild(plan);
    }
    if (pid < 0) {
        result = ProcessSysFailure(errno);
        (void)CloseOwnedDesc(report[0]);
        (void)CloseOwnedDesc(report[1]);
    } else {
        m_ProcessHandle = pid;
        m_Status = -1;
        m_StartTime = ProcessMonotonicMs();
        (void)m_Stdin.CloseInheritedFD();
        (void)m_Stdout.CloseInheritedFD();
        (void)m_Stderr.CloseInheritedFD();
        (void)CloseOwnedDesc(report[1]);
        result = readExecReport(report[0]);
        (void)CloseOwnedDesc(report[0]);
        if (result != 0) {
            // The child ends right after its report.
            (void)Reap(0);
        }
    }
    g_trcProcess("Process creation result %#lx", ArgListC(static_cast<unsigned long>(result)));
    return result;
}
