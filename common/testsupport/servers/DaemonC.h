// Launchers of real daemons for the transfer tests. Each daemon gets a
// temporary folder for its configuration, pid file, logs and data, binds
// 127.0.0.1 on a port free at run time, runs in the foreground in its own
// process group, is waited for (bounded) until it accepts, and is stopped
// with its whole group at teardown.
//
// A test that needs a daemon calls DAEMON_REQUIRED(name): a missing daemon
// skips the test with "<name> not installed", except when CI is set, where
// it fails. Names are programs on PATH or in the system folders, "proftpd"
// and "pure-ftpd" (unpacked by scripts/test-servers), plus
// "pyftpdlib" (the Python module under the system python3) and
// "nginx-dav-ext" (nginx's PROPFIND module).
//
// The launchers (one header each): TinyproxyC (here), NginxC, ApacheC,
// SquidC, HpsockdC, VsftpdC, ProftpdC and PureFtpdC (run from the packages'
// files that scripts/test-servers unpacks), PyServerC (scripted FTP and
// HTTP fault servers), and TestCaC (an openssl-made CA with its certificates and CRLs).
#pragma once

#include <arpa/inet.h>
#include <pwd.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/DaemonPort.h"
#include "common/testsupport/WaitLimit.h"

namespace testsupport {

// The full path of a program on PATH or in the system folders, or "".
inline std::string findProgram(const std::string& name) {
    std::string dirs = getenv("PATH") != nullptr ? getenv("PATH") : "";
    dirs += ":/usr/sbin:/sbin:/usr/local/sbin";
    size_t at = 0;
    while (at <= dirs.size()) {
        const size_t end = dirs.find(':', at);
        const std::string d = dirs.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!d.empty()) {
            const std::string p = d + "/" + name;
            if (access(p.c_str(), X_OK) == 0) return p;
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return std::string();
}

inline bool inCI() {
    const char* ci = getenv("CI");
    return ci != nullptr && *ci != '\0' && std::string(ci) != "false" && std::string(ci) != "0";
}

// The system python3 (the one whose packages bootstrap installs).
inline std::string systemPython() {
    return access("/usr/bin/python3", X_OK) == 0 ? std::string("/usr/bin/python3") : findProgram("python3");
}

// The FTP servers that scripts/test-servers unpacks from their Debian
// packages (never installed: each would start a system service): the
// program FOLDER/usr/sbin/NAME, or "" when it is not there.
inline std::string testServersFolder() { return "/usr/local/lib/agent-test-servers"; }
inline std::string unpackedProgram(const std::string& name) {
    const std::string path = testServersFolder() + "/usr/sbin/" + name;
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}
// The command line that runs an unpacked program with its libraries.
inline std::vector<std::string> unpackedCommand(const std::string& name) {
    return {"/usr/bin/env", "LD_LIBRARY_PATH=" + testServersFolder() + "/usr/lib/x86_64-linux-gnu",
            unpackedProgram(name)};
}

inline bool daemonInstalled(const std::string& name) {
    if (name == "proftpd" || name == "pure-ftpd") return !unpackedProgram(name).empty();
    if (name == "nginx-dav-ext") {
        return access("/usr/lib/nginx/modules/ngx_http_dav_ext_module.so", R_OK) == 0;
    }
    if (name == "pyftpdlib") {
        const std::string py = systemPython();
        if (py.empty()) return false;
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(py.c_str(), py.c_str(), "-c", "import pyftpdlib", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid > 0 && childExitStatus(pid) == 0;
    }
    return !findProgram(name).empty();
}

#define DAEMON_REQUIRED(program)                                                     \
    do {                                                                             \
        if (!::testsupport::daemonInstalled(program)) {                              \
            if (::testsupport::inCI()) FAIL() << program << " not installed";       \
            GTEST_SKIP() << program << " not installed";                             \
        }                                                                            \
    } while (0)

// A port on 127.0.0.1 that was free a moment ago: below the ephemeral range
// where it can be, so that no client socket and no server bound to port 0
// takes it meanwhile; else one bind(0) chooses.
inline int freeLoopbackPort() {
    const int chosen = daemonPort();
    if (chosen > 0) return chosen;
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopbackAddress(0);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    close(s);
    return port;
}

// Whether 127.0.0.1:port accepts a connection.
inline bool accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopbackAddress(port);
    const bool ok = connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

class DaemonC {
public:
    DaemonC() {
        char tmpl[] = "/tmp/agent_daemon_XXXXXX";
        const char* made = mkdtemp(tmpl);
        m_dir = made != nullptr ? made : "";
        if (!m_dir.empty()) chmod(m_dir.c_str(), 0755);
        m_port = freeLoopbackPort();
    }
    virtual ~DaemonC() {
        Stop();
        std::error_code ignored;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
    }
    DaemonC(const DaemonC&) = delete;
    DaemonC& operator=(const DaemonC&) = delete;

    const std::string& Dir() const { return m_dir; }
    int Port() const { return m_port; }
    std::string Log() const { return readText(m_dir + "/daemon.log"); }
    std::string ErrorLog() const { return readText(m_dir + "/error.log"); }

    // Starts argv in its own process group, output into daemon.log, and
    // waits up to timeout until the port accepts through a socket of that
    // group (a port another process answers on is not the daemon's).
    bool Start(const std::vector<std::string>& argv, int timeout_ms = 10000) {
        if (m_dir.empty() || m_port < 0 || argv.empty()) return false;
        const std::string log = m_dir + "/daemon.log";
        // posix_spawn, not fork: fork() would copy the page tables of a
        // sanitizer's test process.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const int mode = O_WRONLY | O_CREAT | O_APPEND;
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), mode, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // a group of its own
        posix_spawnattr_setpgroup(&attr, 0);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int failed = posix_spawn(&m_pid, args[0], &actions, &attr, args.data(), environ);
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) {
            m_pid = -1;
            return false;
        }
        for (int waited = 0; waited < timeout_ms; waited += 50) {
            if (accepts(m_port) && portHeldByGroup(m_pid, m_port)) return true;
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Ends the process group: TERM, then KILL after 5 s.
    void Stop() {
        if (m_pid <= 0) return;
        kill(-m_pid, SIGTERM);
        for (int waited = 0; waited < 5000; waited += 50) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                kill(-m_pid, SIGKILL);  // stragglers of the group
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    // The lines of Dir()/access.log, waiting up to 5 s until there are at
    // least at_least of them (a server logs a request after answering it).
    std::vector<std::string> AccessLog(size_t at_least = 0) const {
        std::vector<std::string> lines;
        for (int waited = 0;; waited += 20) {
            lines.clear();
            std::istringstream in(readText(m_dir + "/access.log"));
            for (std::string l; std::getline(in, l);) lines.push_back(l);
            if (lines.size() >= at_least || waited >= 5000) return lines;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The first access log line holding text, waiting up to 5 s; "" if none.
    std::string AccessLogLine(const std::string& text) const {
        for (int waited = 0;; waited += 20) {
            for (const std::string& l : AccessLog()) {
                if (l.find(text) != std::string::npos) return l;
            }
            if (waited >= 5000) return std::string();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Connections seen in the access log of a server that starts each line
    // with a connection's number or client port.
    size_t Connections(size_t at_least_lines = 0) const {
        std::set<std::string> seen;
        for (const std::string& l : AccessLog(at_least_lines)) seen.insert(l.substr(0, l.find(' ')));
        return seen.size();
    }

    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(m_dir + "/" + name) << text;
    }
    // Makes Dir()/name (and its parents) owned by the daemon's user when the
    // tests run as root, so that a daemon that dropped root can write there.
    std::string MakeFolder(const std::string& name, const char* owner) const {
        const std::string path = m_dir + "/" + name;
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        chmod(path.c_str(), 0755);
        if (geteuid() == 0 && owner != nullptr) {
            if (const passwd* pw = getpwnam(owner)) {
                if (chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0) return path;
            }
        }
        return path;
    }
    // Gives a file to the daemon's user when the tests run as root.
    static void GiveTo(const std::string& path, const char* owner) {
        if (geteuid() != 0 || owner == nullptr) return;
        if (const passwd* pw = getpwnam(owner)) {
            if (chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0) return;
        }
    }
    // A password file line "user:$apr1$..." (Apache, nginx and squid read it).
    static std::string PasswordLine(const std::string& user, const std::string& password);
    static std::string readText(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();  // one copy loop, not a call per byte
        return text.str();
    }

protected:
    // Starts the daemon that prepare() configures for m_port and returns the
    // command of. When it fails while another process answers on that port
    // (taken between the choice and the daemon's bind), it is tried again on
    // a new port, up to five times.
    template <typename PrepareT>
    bool StartOnFreePort(PrepareT prepare, int timeout_ms = 10000) {
        for (int attempt = 0;; ++attempt) {
            if (Start(prepare(), timeout_ms)) return true;
            Stop();
            if (attempt == 4 || !accepts(m_port)) return false;
            m_port = freeLoopbackPort();
        }
    }

    std::string m_dir;
    int m_port = -1;
    pid_t m_pid = -1;
};

inline std::string DaemonC::PasswordLine(const std::string& user, const std::string& password) {
    ToolResultT r = runTool({"openssl", "passwd", "-apr1", "-stdin"}, password + "\n");
    while (!r.m_out.empty() && (r.m_out.back() == '\n' || r.m_out.back() == '\r')) r.m_out.pop_back();
    return user + ":" + r.m_out + "\n";
}

// A web server serving Root() (Dir()/www, owned by www-data when the tests
// run as root) over plain http on 127.0.0.1:Port().
class WebRootDaemonC : public DaemonC {
public:
    WebRootDaemonC() { m_root = MakeFolder("www", "www-data"); }
    const std::string& Root() const { return m_root; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

protected:
    std::string m_root;
};

// tinyproxy as an HTTP proxy for plain requests and CONNECT tunnels to the
// given ports; with a user, every request needs its Basic login (BasicAuth:
// tinyproxy takes only letters, digits and "-._" in it). Without the login
// tinyproxy answers 407 and closes without reading a request body. Its log
// (Log()) has a "Request (...)" line for every request and an "opensock:"
// line for each one it let through.
class TinyproxyC : public DaemonC {
public:
    bool Start(const std::vector<int>& connect_ports, const std::string& user = "",
               const std::string& password = "") {
        return StartOnFreePort([&] { return Prepare(connect_ports, user, password); });
    }

protected:
    // Writes the configuration for m_port; returns the command.
    std::vector<std::string> Prepare(const std::vector<int>& connect_ports, const std::string& user,
                                     const std::string& password) {
        std::string conf = "Port " + std::to_string(m_port) +
                           "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                           "LogLevel Info\nPidFile \"" + m_dir + "/tinyproxy.pid\"\n";
        if (!user.empty()) conf += "BasicAuth " + user + " " + password + "\n";
        for (int p : connect_ports) conf += "ConnectPort " + std::to_string(p) + "\n";
        WriteFile("tinyproxy.conf", conf);
        return {findProgram("tinyproxy"), "-d", "-c", m_dir + "/tinyproxy.conf"};
    }
};

}  // namespace testsupport
