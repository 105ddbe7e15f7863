// RunBySuC: su in a child of its own with three pipes and two reader
// threads; the caller waits for the child, bounded by ProcessC's default
// time-out, and then joins the readers.
#include "tracker/trklib/RunBySuC.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/process/ProcessC.h"
#include "common/process/ProcessEnvBlock.h"

extern char** environ;

namespace {

const char c_defaultSu[] = "/bin/su";

std::string& suProgram() {
    static std::string s_program = c_defaultSu;
    return s_program;
}

constexpr size_t c_lineMax = 1024;

void closeFd(int& fd) {
    if (fd >= 0) (void)::close(fd);
    fd = -1;
}

void closePipe(int p[2]) {
    closeFd(p[0]);
    closeFd(p[1]);
}

// Appends a copy of text to the list (the head first while it is empty).
void storeLine(RunBySuC::StrLst*& tail, const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) return;
    memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    if (tail->line == nullptr) {
        tail->line = copy;
        return;
    }
    auto* node = static_cast<RunBySuC::StrLst*>(std::calloc(1, sizeof(RunBySuC::StrLst)));
    if (node == nullptr) {
        std::free(copy);
        return;
    }
    node->line = copy;
    tail->next = node;
    tail = node;
}

ssize_t readRetrying(int fd, char* buf, size_t n) {
    ssize_t got;
    do {
        got = ::read(fd, buf, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool morePending(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    int r;
    do {
        r = poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

// Writes the password and a line feed; a child that closed its input
// (EPIPE) is not an error, and the SIGPIPE it raised in this thread, where
// it is blocked, is taken back.
void typePassword(int fd, const char* password) {
    std::string text(password);
    text += '\n';
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    explicit_bzero(&text[0], text.size());
    sigset_t pipeSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    struct timespec zero = {0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &zero) == SIGPIPE) {
    }
}

// Waits for pid until the time-out, then kills its session; 0 and the
// status, or -1 when waitpid failed.
int waitChild(pid_t pid, long long timeoutMs, int* status) {
    int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd >= 0) {
        struct timespec start;
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (;;) {
            struct timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            long long spent = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
            long long left = timeoutMs - spent;
            if (left <= 0) {
                (void)kill(-pid, SIGKILL);
                (void)kill(pid, SIGKILL);
                break;
            }
            struct pollfd p = {pidFd, POLLIN, 0};
            int r = poll(&p, 1, left > 60000 ? 60000 : static_cast<int>(left));
            if (r > 0 || (r < 0 && errno != EINTR)) break;
        }
        (void)::close(pidFd);
    }
    pid_t r;
    do {
        r = waitpid(pid, status, 0);
    } while (r < 0 && errno == EINTR);
    return r < 1 ? -1 : 0;
}

int resultOf(int status) {
    if (WIFEXITED(status)) {
        int code = WEXITSTATUS(status);
        return code == 127 ? RunBySuC::c_Exit127 : code;
    }
    return RunBySuC::c_Signalled;
}

// Ends a child whose readers could not all be started.
void abandonChild(pid_t pid) {
    (void)kill(-pid, SIGKILL);
    (void)kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void freeList(RunBySuC::StrLst* head) {
    while (head != nullptr) {
        RunBySuC::StrLst* next = head->next;
        std::free(head->line);
        std::free(head);
        head = next;
    }
}

}  // namespace

RunBySuC::RunBySuC() : _output_lines(nullptr), _output_lines_count(-1) {}

RunBySuC::~RunBySuC() {
    for (int i = 0; i < _output_lines_count; ++i) std::free(_output_lines[i]);
    std::free(_output_lines);
}

void RunBySuC::SetSuProgram(const char* path) { suProgram() = path ? path : c_defaultSu; }

bool RunBySuC::IsPortableUserName(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '-') return false;
    for (const char* c = name; *c; ++c) {
        bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                  *c == '.' || *c == '_' || *c == '-';
        if (!ok) return false;
    }
    return true;
}

pid_t RunBySuC::startProcess(const char* command, int* in, int* out, int* err, char* user) {
    int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    for (auto& p : pipes) {
        if (pipe2(p, O_CLOEXEC) != 0) {
            for (auto& q : pipes) closePipe(q);
            return -1;
        }
    }
    // Everything the child needs is built before the fork.
    const std::string program = suProgram();
    const char* argv[] = {program.c_str(), user, "-c", command, nullptr};
    // Nothing of the agent's environment (its PATH, proxies, settings)
    // reaches a program of the other user's.
    std::vector<std::string> env = BuildUserEnvironment(environ, user);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        for (auto& q : pipes) closePipe(q);
        return pid;
    }
    if (pid == 0) {
        if (dup2(pipes[0][0], 0) < 0 || dup2(pipes[1][1], 1) < 0 || dup2(pipes[2][1], 2) < 0) _exit(1);
        (void)close_range(3, ~0U, 0);
        (void)setsid();
        sigset_t none;
        sigemptyset(&none);
        (void)sigprocmask(SIG_SETMASK, &none, nullptr);
        (void)signal(SIGPIPE, SIG_DFL);
        execve(argv[0], const_cast<char* const*>(argv), envp.data());
        _exit(1);
    }
    closeFd(pipes[0][0]);
    closeFd(pipes[1][1]);
    closeFd(pipes[2][1]);
    int* places[3] = {in, out, err};
    int ends[3] = {pipes[0][1], pipes[1][0], pipes[2][0]};
    for (int i = 0; i < 3; ++i) {
        if (places[i] != nullptr) {
            *places[i] = ends[i];
        } else {
            closeFd(ends[i]);
        }
    }
    return pid;
}

void* RunBySuC::trunConsumeStdout(void* argsV) {
    auto* args = static_cast<consumeOutputArgs*>(argsV);
    StrLst* tail = args->output;
    std::string line;
    char buf[4096];
    ssize_t got;
    while ((got = readRetrying(args->stdoutFd, buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            if (buf[i] == '\n') {
                storeLine(tail, line);
                line.clear();
                continue;
            }
            if (line.size() >= c_lineMax) {
                // A full line ends here; this byte starts the next one.
                storeLine(tail, line);
                line.clear();
            }
            line += buf[i];
        }
    }
    if (!line.empty()) storeLine(tail, line);
    return nullptr;
}

void* RunBySuC::trunConsumeStderr(void* argsV) {
    auto* args = static_cast<consumeErrorArgs*>(argsV);
    sigset_t pipeSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    (void)pthread_sigmask(SIG_BLOCK, &pipeSet, nullptr);
    // Only the text since the last line feed matters, and only its end.
    char tail[2] = {0, 0};
    char buf[4096];
    ssize_t got;
    while ((got = readRetrying(args->stderrFd, buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            tail[0] = buf[i] == '\n' ? 0 : tail[1];
            tail[1] = buf[i] == '\n' ? 0 : buf[i];
        }
        // A prompt: the text so far ends with ": " and nothing follows yet.
        if (args->stdinFd >= 0 && tail[0] == ':' && tail[1] == ' ' && !morePending(args->stderrFd)) {
            if (args->password != nullptr) typePassword(args->stdinFd, args->password);
            closeFd(args->stdinFd);
        }
        // The rest of the error output is drained so the child never waits.
    }
    explicit_bzero(buf, sizeof buf);
    closeFd(args->stdinFd);
    return nullptr;
}

int RunBySuC::collect(StrLst* head) {
    int count = 0;
    if (head->line != nullptr) {
        for (StrLst* n = head; n != nullptr; n = n->next) ++count;
        _output_lines = static_cast<char**>(std::calloc(static_cast<size_t>(count), sizeof(char*)));
        int i = 0;
        for (StrLst* n = head; n != nullptr && _output_lines != nullptr; n = n->next) {
            _output_lines[i++] = n->line;
            n->line = nullptr;
        }
        if (_output_lines == nullptr) count = 0;
    }
    freeList(head);
    _output_lines_count = count;
    return count;
}

int RunBySuC::RunCommand(char* user, char* password, char* command) {
    if (!IsPortableUserName(user)) return c_NoUser;
    if (command == nullptr) return c_NoCommand;
    int in = -1, out = -1, err = -1;
    pid_t pid = startProcess(command, &in, &out, &err, user);
    if (pid < 0) return c_StartFailed;

    auto* head = static_cast<StrLst*>(std::calloc(1, sizeof(StrLst)));
    consumeOutputArgs outArgs = {out, head};
    consumeErrorArgs errArgs = {err, in, password};
    pthread_t outThread, errThread;
    if (head == nullptr || pthread_create(&outThread, nullptr, trunConsumeStdout, &outArgs) != 0) {
        abandonChild(pid);
        std::free(head);
        closeFd(in);
        closeFd(out);
        closeFd(err);
        return c_StdoutThread;
    }
    if (pthread_create(&errThread, nullptr, trunConsumeStderr, &errArgs) != 0) {
        abandonChild(pid);
        (void)pthread_join(outThread, nullptr);
        freeList(head);
        closeFd(in);
        closeFd(out);
        closeFd(err);
        return c_StderrThread;
    }

    int status = 0;
    const long long timeoutMs = static_cast<long long>(ProcessC::GetDefaultTimeout().get());
    int result = waitChild(pid, timeoutMs, &status) == 0 ? resultOf(status) : c_WaitFailed;
    (void)pthread_join(outThread, nullptr);
    (void)pthread_join(errThread, nullptr);
    closeFd(out);
    closeFd(err);
    closeFd(errArgs.stdinFd);
    collect(head);
    return result;
}
