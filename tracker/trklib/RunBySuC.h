// RunBySuC: runs one command line as another local user through su, types
// the password at su's prompt and collects the command's standard output
// as lines.
#pragma once

#include <sys/types.h>

class RunBySuC {
public:
    // One collected line of the output list.
    struct StrLst {
        char* line;  // null in an empty head node
        StrLst* next;
    };
    // What the standard-output reader is given.
    struct consumeOutputArgs {
        int stdoutFd;  // read end of the child's standard output
        StrLst* output;
    };
    // What the standard-error reader is given. The reader owns stdinFd
    // and closes it (setting it to -1) after the prompt or at the end.
    struct consumeErrorArgs {
        int stderrFd;
        int stdinFd;
        const char* password;
    };

    // Results of RunCommand besides an exit status 0 to 255 (not 127).
    static constexpr int c_NoUser = -1;         // null or unusable user name
    static constexpr int c_NoCommand = -2;
    static constexpr int c_StartFailed = -3;    // a pipe or the fork failed
    static constexpr int c_StdoutThread = -4;
    static constexpr int c_StderrThread = -5;
    static constexpr int c_Exit127 = -6;
    static constexpr int c_Signalled = -7;      // also a child killed at its time-out
    static constexpr int c_WaitFailed = -8;

    RunBySuC();
    // Frees the collected lines.
    ~RunBySuC();
    RunBySuC(const RunBySuC&) = delete;
    RunBySuC& operator=(const RunBySuC&) = delete;

    // Runs command as user through su, the password typed only at su's
    // prompt (never passed in an argument or the environment). A user name
    // that is empty, starts with '-' or holds a character outside letters,
    // digits, '.', '_' and '-' is refused (-1). The child's session is
    // killed when it outlives ProcessC's default time-out (-7). su gets the
    // fresh environment of a login as user (BuildUserEnvironment).
    int RunCommand(char* user, char* password, char* command);

    // -1 until a run collected its output, then the number of lines.
    int get_output_lines_count() const { return _output_lines_count; }
    // The lines, owned by the runner until it is destroyed.
    char** get_output_lines() const { return _output_lines; }

    // Starts su in a new session with the three pipes; the parent's ends
    // go to the non-null pointers (the others are closed). The child's id,
    // or a negative value.
    pid_t startProcess(const char* command, int* in, int* out, int* err, char* user);

    static void* trunConsumeStdout(void* args);
    static void* trunConsumeStderr(void* args);

    // The su program run (tests only; copied); null restores "/bin/su".
    static void SetSuProgram(const char* path);
    // Whether name is a user name that su can be given safely.
    static bool IsPortableUserName(const char* name);

private:
    int collect(StrLst* head);

    char** _output_lines;
    int _output_lines_count;
};
