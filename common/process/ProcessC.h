// ProcessC: the one way the agent starts another program. It describes the
// child (arguments, working directory, environment, standard streams,
// ignored signals), starts it with fork and exec, copies what the child
// writes into the caller's streams while it runs, and reaps it.
#pragma once

#include <sys/types.h>

#include "common/ddtlib/MillisecondsC.h"
#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"
#include "common/file/StreamTypes.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringArrayC.h"

class CommPipeC;
class InputStreamC;
class OutputStreamC;

typedef pid_t ProcessIdT;

constexpr ErrorT c_errProcessNotStarted = 0xE1AC0001;  // no process id
constexpr ErrorT c_errProcessRunning = 0xE1AC0002;     // not ended yet (running or stopped)
constexpr ErrorT c_errProcessSignalled = 0xE1AC0003;   // ended by a signal; code = signal number
// The child did not end within its time-out; its process group was killed.
constexpr ErrorT c_errProcessTimedOut = 0xE1AC0004;

// Nothing here records an entry in the error buffer: results are only
// returned (the descriptor helpers of FileStreamC record their own
// failures). One thread uses an object at a time.
//
// Every child runs in a session and process group of its own, receives
// only descriptors 0, 1 and 2, and loses the environment variables whose
// names hold "password", "key" or "authentication" (any letter case).
// A child that outlives its time-out is killed with its whole process
// group when Wait notices.
class ProcessC {
public:
    // A description of one standard stream of the child.
    //
    // Slot order after the two destructor slots: Redirect(descriptor),
    // Redirect(file name), CloseInheritedFD, GetParentFDToChild.
    class StdIODescC {
    public:
        StdIODescC(BooleanT write, NativeFileDescT defaultDesc);
        // Closes the owned file and deletes the owned pipe.
        virtual ~StdIODescC();
        StdIODescC(const StdIODescC&) = delete;
        StdIODescC& operator=(const StdIODescC&) = delete;

        // Drops the owned file and pipe, then gives the child fd, or the
        // parent's own standard stream when fd is negative. Returns 0.
        virtual ErrorT Redirect(NativeFileDescT fd);
        // Gives the child the named file (input: read-only; output:
        // created 0666 before the umask and emptied). Null does nothing.
        // A file that cannot be opened leaves the previous redirection.
        virtual ErrorT Redirect(FileNameC* name) = 0;
        // Called in the parent right after the fork.
        virtual ErrorT CloseInheritedFD() = 0;
        // The parent's end of a pipe from the child, or -1.
        virtual NativeFileDescT GetParentFDToChild() = 0;

        operator NativeFileDescT() const { return m_Active; }
        NativeFileDescT Default() const { return m_Default; }
        // Connects the stream to "/dev/null".
        ErrorT Close() { return Redirect(&m_Null); }
        ErrorT CloseFile();
        ErrorT ClosePipe();

        BooleanT m_Write;           // false for input
        NativeFileDescT m_Default;  // 0, 1 or 2
        NativeFileDescT m_Active;   // what the child receives as that stream
        NativeFileDescT m_File;     // opened here for a file redirection; -1 when none
        CommPipeC* m_Pipe;          // made here for a stream redirection; null when none
        FileNameC m_Null;           // "/dev/null"

    protected:
        // Opens name with flags and makes it the child's stream.
        ErrorT RedirectToFile(const FileNameC& name, int flags);
    };

    class StdInDescC : public StdIODescC {
    public:
        StdInDescC();
        using StdIODescC::Redirect;
        ErrorT Redirect(FileNameC* name) override;
        // Nothing: a file opened for the child's input stays open in the
        // parent until it is redirected again or destroyed.
        ErrorT CloseInheritedFD() override { return 0; }
        NativeFileDescT GetParentFDToChild() override { return -1; }
        // Feeding a child from a stream is not supported: 0x80000008.
        virtual ErrorT Redirect(InputStreamC* stream);

        InputStreamC* m_InStream;  // never used
    };

    class StdOutDescC : public StdIODescC {
    public:
        StdOutDescC();
        using StdIODescC::Redirect;
        ErrorT Redirect(FileNameC* name) override;
        // Closes the parent's copy of what the child writes to.
        ErrorT CloseInheritedFD() override;
        NativeFileDescT GetParentFDToChild() override;
        // The child's bytes go into stream (not owned), which must live
        // until Wait has returned.
        virtual ErrorT Redirect(OutputStreamC* stream);

        // Copies at most 1024 bytes from the child into the stream. At the
        // end of the output the pipe is deleted and 0 returned; a failed
        // read deletes the pipe too and returns its code; a failed write
        // returns its code after the bytes were taken from the pipe.
        ErrorT CopyFDToStream();
        OutputStreamC* GetOutputStream() const { return m_OutStream; }

        OutputStreamC* m_OutStream;  // not owned

    protected:
        explicit StdOutDescC(NativeFileDescT defaultDesc);
    };

    class StdErrDescC : public StdOutDescC {
    public:
        StdErrDescC();
    };

    // false from the callback of Wait asks the child to end (SIGTERM).
    typedef BooleanT (*WaitCallbackT)(ProcessC* process, void* userData);

    // An empty command line, everything inherited, the default time-out.
    ProcessC();
    // Neither waits for nor kills the child.
    ~ProcessC();
    ProcessC(const ProcessC&) = delete;
    ProcessC& operator=(const ProcessC&) = delete;

    // ---- Set-up, before Create ----

    void SetCommandLine(const CommandLineC& cmdLine) { m_CmdLine = cmdLine; }
    const CommandLineC& GetCommandLine() const { return m_CmdLine; }
    // A copy of dir is kept; null inherits the parent's directory.
    void SetWorkingDirectory(const FileNameC* dir);
    // Entries NAME=value; augment: set over the inherited environment,
    // else the whole environment. Entries without '=' or starting with it
    // are skipped when augmenting.
    void SetEnvironment(StringArrayC entries, BooleanT augment);
    // The child executes the file open at p_Fd (fexecve) instead of
    // looking argument 0 up, so that what runs is the file the caller
    // judged; argument 0 is then only the name the program is shown. The
    // descriptor is not owned and must stay open until Create returns;
    // -1 (the default) looks argument 0 up.
    void SetProgramFile(int p_Fd) { m_ProgramFile = p_Fd; }
    // Bit n-1 set: the child starts with signal n ignored.
    void SetSignalIgnore(unsigned long mask) { m_IgnoreSignalMask = mask; }
    StdInDescC& StdIn() { return m_Stdin; }
    StdOutDescC& StdOut() { return m_Stdout; }
    StdErrDescC& StdErr() { return m_Stderr; }
    // Redirect(descriptor) on each; 0.
    ErrorT RedirectStdIO(NativeFileDescT in, NativeFileDescT out, NativeFileDescT err);
    // Redirect(file name) on input, output, error; the first failure stops.
    ErrorT RedirectStdIO(FileNameC* in, FileNameC* out, FileNameC* err);
    // Not supported: 0x80000008.
    ErrorT SetPriority(unsigned int priority);
    ErrorT GetPriority(unsigned int* priority);
    // How long the child may run, counted from Create; Wait kills the
    // child's process group when it is over.
    void SetTimeout(MillisecondsC timeout) { m_Timeout = timeout; }
    MillisecondsC GetTimeout() const { return m_Timeout; }
    // The time-out new objects start with: a process-wide setting,
    // 600 seconds unless changed.
    static void SetDefaultTimeout(MillisecondsC timeout);
    static MillisecondsC GetDefaultTimeout();

    // ---- Running ----

    // Starts the child (the flag has no effect). 0 when the program was
    // executed; the code of the errno of a failed exec, fork or set-up.
    ErrorT Create(BooleanT p_bSuspended);
    // Copies the output until both output pipes are at their end, then
    // waits for the child, calling callback about every interval. 0 once
    // the child has ended, however; 0xE1AC0004 when the time-out ran out
    // (the child's group is killed and, when it ends soon, reaped); the
    // code of a failed copy of the output or of a failed waitpid;
    // 0xE1AC0001 when no child was started.
    ErrorT Wait(WaitCallbackT callback, void* userData, MillisecondsC interval);
    // Reaps without blocking. 0 with the exit status; 0xE1AC0003 with the
    // signal number; 0xE1AC0002 (code 0) while running; 0xE1AC0001 when
    // never started.
    ErrorT GetExitCode(unsigned long* code);
    ErrorT GetExitCode(int* code);
    ErrorT GetProcessId(ProcessIdT* pid);
    ErrorT SetProcessId(ProcessIdT pid) {
        m_ProcessHandle = pid;
        return 0;
    }
    pid_t GetHandle() const { return m_ProcessHandle; }
    void SetHandle(pid_t pid) { m_ProcessHandle = pid; }
    // SIGTERM, SIGSTOP, SIGCONT to the child.
    ErrorT Terminate();
    ErrorT Suspend();
    ErrorT Resume();

    CommandLineC m_CmdLine;
    FileNameC* m_pWorkingDir;  // owned; null = inherit
    pid_t m_ProcessHandle;     // -1 until started
    StringArrayC* m_pEnv;      // owned; null = inherit
    BooleanT m_bEnvAugment;
    U64BitT m_IgnoreSignalMask;
    StdInDescC m_Stdin;
    StdOutDescC m_Stdout;
    StdErrDescC m_Stderr;
    int m_Status;  // waitpid's status once reaped; -1 while unknown
    MillisecondsC m_Timeout;
    S64BitT m_StartTime;  // monotonic milliseconds at Create
    int m_ProgramFile;    // what the child executes; -1: argument 0, looked up

private:
    ErrorT Signal(int signo);
    // Stores the status when waitpid reports the child ended; 0 ended,
    // 0xE1AC0002 not yet, or the errno code.
    ErrorT Reap(int options);
    // The part of the time-out still to run, in milliseconds (at least 0).
    S64BitT TimeLeft() const;
    // Kills the group, drains what is left of the output for a moment and
    // reaps the child if it ends within that moment.
    ErrorT Expire();
};
