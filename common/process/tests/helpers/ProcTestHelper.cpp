// The child program of the process tests. Its arguments are commands run in
// order:
//   out N / err N   N bytes of a counting pattern to stdout / stderr
//   print TEXT      TEXT and a newline to stdout
//   closeout        closes stdout
//   stdin           reads stdin to its end and prints the byte count
//   fds             prints its open descriptors, e.g. "0 1 2"
//   env             prints its environment, one entry a line
//   ignored         prints the numbers of the signals it ignores
//   leader          prints "leader" when it leads its process group and session
//   termprint       on SIGTERM prints "terminated" and exits with 7
//   sleep MS        sleeps
//   sleeper MS      starts a grandchild that sleeps MS and prints its pid
//   kill SIG        sends itself SIG
//   exit CODE       exits with CODE
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void pattern(int fd, long n) {
    std::string chunk;
    for (long i = 0; i < n; ++i) {
        chunk.push_back(static_cast<char>('a' + i % 26));
        if (chunk.size() == 4096) {
            writeAll(fd, chunk);
            chunk.clear();
        }
    }
    writeAll(fd, chunk);
}

void listDescriptors() {
    std::vector<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return;
    const int own = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        int fd = std::atoi(entry->d_name);
        if (fd != own) fds.push_back(fd);
    }
    closedir(dir);
    std::string text;
    for (size_t i = 0; i < fds.size(); ++i) {
        text += (i > 0 ? " " : "") + std::to_string(fds[i]);
    }
    writeAll(1, text + "\n");
}

void listIgnored() {
    std::string text;
    for (int n = 1; n < 65; ++n) {
        struct sigaction action;
        if (sigaction(n, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            text += std::to_string(n) + "\n";
        }
    }
    writeAll(1, text);
}

void onTerm(int) {
    const char text[] = "terminated\n";
    ssize_t ignored = write(1, text, sizeof text - 1);
    (void)ignored;
    _exit(7);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string cmd = argv[i];
        const char* arg = i + 1 < argc ? argv[i + 1] : "0";
        if (cmd == "out" || cmd == "err") {
            pattern(cmd == "out" ? 1 : 2, std::atol(arg));
            ++i;
        } else if (cmd == "print") {
            writeAll(1, std::string(arg) + "\n");
            ++i;
        } else if (cmd == "closeout") {
            close(1);
        } else if (cmd == "stdin") {
            char buf[512];
            long total = 0;
            ssize_t n;
            while ((n = read(0, buf, sizeof buf)) > 0) total += n;
            writeAll(1, std::to_string(total) + "\n");
        } else if (cmd == "fds") {
            listDescriptors();
        } else if (cmd == "env") {
            for (char** p = environ; *p != nullptr; ++p) writeAll(1, std::string(*p) + "\n");
        } else if (cmd == "ignored") {
            listIgnored();
        } else if (cmd == "leader") {
            if (getpgrp() == getpid() && getsid(0) == getpid()) writeAll(1, "leader\n");
        } else if (cmd == "termprint") {
            signal(SIGTERM, onTerm);
        } else if (cmd == "sleep") {
            usleep(static_cast<useconds_t>(std::atol(arg)) * 1000);
            ++i;
        } else if (cmd == "sleeper") {
            pid_t pid = fork();
            if (pid == 0) {
                usleep(static_cast<useconds_t>(std::atol(arg)) * 1000);
                _exit(0);
            }
            writeAll(1, std::to_string(pid) + "\n");
            ++i;
        } else if (cmd == "kill") {
            kill(getpid(), std::atoi(arg));
            pause();
        } else if (cmd == "exit") {
            return std::atoi(arg);
        } else {
            writeAll(2, "unknown command " + cmd + "\n");
            return 100;
        }
    }
    return 0;
}
