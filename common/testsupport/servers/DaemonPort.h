// Ports for the test daemons and the check that a daemon holds its own.
//
// A port that was free a moment ago may be taken before the daemon binds it:
// by a client socket of another test (the kernel hands out ephemeral ports
// from the same range bind(0) draws from) or by another test's daemon. So
// daemonPort() draws at random from the ports below the ephemeral range, and
// portHeldByGroup() tells whether the listener on 127.0.0.1:port belongs to
// the daemon's process group, not to whoever else answers there.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace testsupport {

inline sockaddr_in loopbackAddress(int port) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Whether 127.0.0.1:port can be bound now.
inline bool loopbackPortFree(int port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const sockaddr_in a = loopbackAddress(port);
    const bool ok = bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// The first port of the kernel's ephemeral range (32768 when unreadable).
inline int ephemeralPortStart() {
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    if (!(in >> low) || low <= 0) low = 32768;
    return low;
}

// A free port on 127.0.0.1: random in [10000, ephemeral start), or 0 when
// that range is too small or nothing in it was free.
inline int daemonPort() {
    const int first = 10000;
    const int end = ephemeralPortStart();
    if (end - first < 1000) return 0;
    static std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> in_range(first, end - 1);
    for (int tries = 0; tries < 64; ++tries) {
        const int port = in_range(pick);
        if (loopbackPortFree(port)) return port;
    }
    return 0;
}

// The socket inodes listening on 127.0.0.1:port or on any address with that
// port, from a /proc/net/tcp-style table.
inline void listenInodes(const char* table, int port, std::set<std::string>* out) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", static_cast<unsigned>(port));
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retr, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retr >> uid >> timeout >> inode;
        const size_t colon = local.rfind(':');
        if (state == "0A" && colon != std::string::npos && local.compare(colon, std::string::npos, wanted) == 0) {
            out->insert("socket:[" + inode + "]");
        }
    }
}

// The process group of a /proc/<pid>/stat line, or -1.
inline long groupOfStat(const std::string& stat) {
    const size_t end = stat.rfind(')');  // the command name may hold spaces
    if (end == std::string::npos) return -1;
    std::istringstream rest(stat.substr(end + 1));
    std::string state;
    long parent = 0, group = -1;
    rest >> state >> parent >> group;
    return rest ? group : -1;
}

// Whether a process of group pgid has one of the sockets open.
inline bool groupHoldsSocket(pid_t pgid, const std::set<std::string>& sockets) {
    DIR* procs = opendir("/proc");
    if (procs == nullptr) return false;
    bool held = false;
    while (const dirent* p = readdir(procs)) {
        if (held || p->d_name[0] < '0' || p->d_name[0] > '9') continue;
        const std::string base = std::string("/proc/") + p->d_name;
        std::ifstream stat_in(base + "/stat");
        std::string stat;
        if (!std::getline(stat_in, stat) || groupOfStat(stat) != pgid) continue;
        DIR* fds = opendir((base + "/fd").c_str());
        if (fds == nullptr) continue;
        while (const dirent* f = readdir(fds)) {
            char target[64];
            const ssize_t n = readlink((base + "/fd/" + f->d_name).c_str(), target, sizeof target - 1);
            if (n > 0 && sockets.count(std::string(target, static_cast<size_t>(n))) != 0) held = true;
        }
        closedir(fds);
    }
    closedir(procs);
    return held;
}

// Whether the listener on port belongs to process group pgid. Where /proc
// shows no listener tables, nothing can be told apart and the answer is yes.
inline bool portHeldByGroup(pid_t pgid, int port) {
    if (access("/proc/net/tcp", R_OK) != 0) return true;
    std::set<std::string> sockets;
    listenInodes("/proc/net/tcp", port, &sockets);
    listenInodes("/proc/net/tcp6", port, &sockets);
    return !sockets.empty() && groupHoldsSocket(pgid, sockets);
}

}  // namespace testsupport
