// hpsockd as a SOCKS 4 server on 127.0.0.1:Port() for clients on loopback,
// with a deny rule for one target port and a permit rule for every other
// loopback target:
//
//   testsupport::HpsockdC socks;
//   ASSERT_TRUE(socks.Start(blocked_port)) << socks.Log();
//   // "socks:127.0.0.1:<socks.Port()>" reaches 127.0.0.1:<any port but blocked_port>
//
// hpsockd always detaches (fork and setsid) and runs in the folder its
// configuration names, Dir()/run; the daemon is the session that works in
// that folder, which is this server's alone. Its log (Log()) is the usage
// log as text: one "Client(Cnct)" line per connect request, with the target
// address and port.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

class HpsockdC : public DaemonC {
public:
    ~HpsockdC() override { StopSession(); }

    bool Start(int blocked_port) {
        m_run = MakeFolder("run", "nobody");
        char real[PATH_MAX];
        if (realpath(m_run.c_str(), real) != nullptr) m_run = real;
        for (int attempt = 0;; ++attempt) {
            if (StartOn(blocked_port)) return true;
            StopSession();
            if (attempt == 4 || !accepts(m_port)) return false;
            m_port = freeLoopbackPort();
        }
    }

    std::string Log() const {
        const ToolResultT r = runTool({"/usr/lib/hpsockd/log2ascii", m_run + "/usage.log"}, "", true);
        return r.m_out + readText(m_dir + "/daemon.log");
    }

private:
    bool StartOn(int blocked_port) {
        std::string conf = "daemon {\n  listen-address { 127.0.0.1; };\n  port " + std::to_string(m_port) +
                           ";\n  directory \"" + m_run + "\";\n  negotiate-file \"negot_file\";\n";
        if (geteuid() == 0) conf += "  user \"nobody\";\n";
        conf += "};\nlogging {\n  level 2;\n  usage-log \"usage.log\";\n};\n"
                "route {\n  { default 127.0.0.1 };\n};\n"
                "method-list {\n  { number 254; name \"v4\"; internal; flags 0; };\n};\n"
                "client-method {\n  { src { 127/8; }; method { \"v4\"; }; };\n};\n"
                "client {\n  deny { src { 127/8; }; port { " + std::to_string(blocked_port) + "; }; };\n"
                "  permit { src { 127/8; }; dest { 127/8; }; };\n  deny { };\n};\n";
        WriteFile("hpsockd.conf", conf);
        if (!Detach({findProgram("hpsockd"), "-c", m_dir + "/hpsockd.conf"})) return false;
        for (int waited = 0; waited < 10000; waited += 50) {
            m_session = Session();
            if (m_session > 0 && accepts(m_port) && portHeldByGroup(m_session, m_port)) return true;
            if (m_session <= 0 && waited >= 2000) return false;  // it never started
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Runs the command, output into daemon.log, and waits (bounded) for it
    // to end, as it does once the daemon has detached; true when it ended 0.
    bool Detach(const std::vector<std::string>& argv) const {
        const std::string log = m_dir + "/daemon.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) return false;
        for (int waited = 0; waited < 10000; waited += 50) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }

    // The live processes of /proc: each one's pid, its process group and
    // whether it works in the daemon's folder, given to found.
    template <typename FoundT>
    void EachProcess(FoundT found) const {
        DIR* proc = opendir("/proc");
        if (proc == nullptr) return;
        while (const dirent* e = readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(atoi(e->d_name));
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            const size_t close = text.rfind(')');
            char state = 0;
            int ppid = 0, pgid = 0;
            if (close == std::string::npos ||
                sscanf(text.c_str() + close + 1, " %c %d %d", &state, &ppid, &pgid) != 3 || state == 'Z') {
                continue;
            }
            char cwd[PATH_MAX];
            const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/cwd").c_str(), cwd, sizeof cwd - 1);
            found(pid, static_cast<pid_t>(pgid), n > 0 && std::string(cwd, static_cast<size_t>(n)) == m_run);
        }
        closedir(proc);
    }

    // The session leader working in the daemon's folder, or 0.
    pid_t Session() const {
        pid_t leader = 0;
        EachProcess([&](pid_t pid, pid_t pgid, bool ours) {
            if (ours && pid == pgid) leader = pid;
        });
        return leader;
    }

    bool GroupLives(pid_t pgid) const {
        bool lives = false;
        EachProcess([&](pid_t, pid_t g, bool) { lives = lives || g == pgid; });
        return lives;
    }

    // Ends the daemon's group: TERM, then KILL after 5 s.
    void StopSession() {
        if (m_session <= 0) m_session = Session();
        if (m_session <= 0) return;
        kill(-m_session, SIGTERM);
        for (int waited = 0; waited < 5000 && GroupLives(m_session); waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(-m_session, SIGKILL);
        m_session = 0;
    }

    std::string m_run;
    pid_t m_session = 0;
};

}  // namespace testsupport
