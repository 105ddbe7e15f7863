#include "ScriptServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {

ScriptServer::ScriptServer(ScriptT script, int connections)
    : m_listen(listenLoopback(&m_port)), m_accepted(0), m_stop(false) {
    m_thread = std::thread([this, script, connections] {
        for (int i = 0; i < connections && !m_stop; ++i) {
            pollfd p = {m_listen, POLLIN, 0};
            int r = 0;
            // The destructor ends the wait; the limit only keeps a server
            // that a test forgot from waiting for ever. It is long, for a
            // test may make certificates or run a whole transfer before
            // its first connection, which takes a while on a loaded machine.
            for (int waited = 0; waited < 120000 && !m_stop && r == 0; waited += 100) {
                r = poll(&p, 1, 100);
            }
            if (r <= 0) return;
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            ++m_accepted;
            script(fd);
            close(fd);
        }
    });
}

ScriptServer::~ScriptServer() {
    m_stop = true;
    m_thread.join();
    close(m_listen);
}

std::string ScriptServer::readUntil(int fd, const std::string& until, size_t max) {
    std::string got;
    while (got.size() < max && got.find(until) == std::string::npos) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) break;
        char b[4096];
        const ssize_t r = recv(fd, b, sizeof b, 0);
        if (r <= 0) break;
        got.append(b, static_cast<size_t>(r));
    }
    return got;
}

std::string ScriptServer::readCount(int fd, size_t n) {
    std::string got;
    while (got.size() < n) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) break;
        char b[4096];
        const size_t want = n - got.size() < sizeof b ? n - got.size() : sizeof b;
        const ssize_t r = recv(fd, b, want, 0);
        if (r <= 0) break;
        got.append(b, static_cast<size_t>(r));
    }
    return got;
}

std::string ScriptServer::readRequest(int fd, std::string* body) {
    std::string head = readUntil(fd, "\r\n\r\n");
    const size_t end = head.find("\r\n\r\n");
    if (end == std::string::npos) return std::string();
    std::string rest = head.substr(end + 4);
    head.resize(end + 4);
    const size_t cl = head.find("Content-Length: ");
    const size_t want = cl != std::string::npos ? std::stoul(head.substr(cl + 16)) : 0;
    if (rest.size() < want) rest += readCount(fd, want - rest.size());
    if (body != nullptr) *body = rest;
    return head;
}

void ScriptServer::writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (w <= 0) return;
        done += static_cast<size_t>(w);
    }
}

void ScriptServer::waitClose(int fd, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
            char b[4096];
            if (recv(fd, b, sizeof b, 0) <= 0) return;
        }
    }
}

}  // namespace nettest
