// A TLS server in the test process, made with OpenSSL itself: it presents
// a certificate chain, records the server name each client sent (SNI),
// whether each handshake completed and every application byte it got, and
// answers each HTTP request with an empty 201 (in DropMidBody mode a 200
// whose body stops half-way on a plain TCP close, without close_notify; in
// Redirect mode a 302 to m_location, set before the first request; in
// DropInRequest mode it closes once 64 KB of a request body came in; in
// DropKeptRequest mode it keeps the first connection after its first
// answer and ends it, without reading on, once the next request's
// headers are in; in EndAfterAnswer mode it ends each connection with
// close_notify after its first answer).
#pragma once

#include <arpa/inet.h>
#include <signal.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

// OpenSSL without its deprecated names (some are macros that would rename
// the TLS call table's slots in a file that includes both).
#include "common/openssl/tqmssl/OpenSSLHeaders.h"

namespace nettest {

class TlsPeerC {
public:
    enum ModeE { Answer, DropMidBody, Redirect, DropInRequest, DropKeptRequest, EndAfterAnswer };
    // In Redirect mode every request is sent to this location.
    std::string m_location;

    TlsPeerC(const std::string& chain, const std::string& key, ModeE mode = Answer) : m_mode(mode) {
        // A client that gives up mid-handshake must not end the test process;
        // the disposition goes back as it was with the peer.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_pipeBefore);
        m_ctx = SSL_CTX_new(TLS_server_method());
        m_ok = m_ctx != nullptr && SSL_CTX_use_certificate_chain_file(m_ctx, chain.c_str()) == 1 &&
               SSL_CTX_use_PrivateKey_file(m_ctx, key.c_str(), SSL_FILETYPE_PEM) == 1;
        // The name is recorded when the client's hello is read, before the
        // certificate goes out: a client that then refuses it may have ended
        // before this thread's SSL_accept returns.
        if (m_ctx != nullptr) {
            SSL_CTX_set_tlsext_servername_callback(m_ctx, &TlsPeerC::onServerName);
            SSL_CTX_set_tlsext_servername_arg(m_ctx, this);
        }
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        m_ok = m_ok && bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
               listen(m_listen, 8) == 0 &&
               getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) == 0;
        m_port = ntohs(a.sin_port);
        if (m_ok) m_thread = std::thread([this] { serve(); });
    }
    ~TlsPeerC() {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        close(m_listen);
        SSL_CTX_free(m_ctx);
        sigaction(SIGPIPE, &m_pipeBefore, nullptr);
    }
    TlsPeerC(const TlsPeerC&) = delete;
    TlsPeerC& operator=(const TlsPeerC&) = delete;

    bool Ok() const { return m_ok; }
    int Port() const { return m_port; }
    std::string Url(const std::string& host, const std::string& path) const {
        return "https://" + host + ":" + std::to_string(m_port) + path;
    }
    std::string Sni() {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_sni;
    }
    std::string Received() {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_received;
    }
    int Handshakes() const { return m_handshakes; }
    int Connections() const { return m_connections; }

private:
    struct sigaction m_pipeBefore = {};
    void serve() {
        while (!m_stop) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            const int connection = ++m_connections;
            timeval tv{60, 0};  // a generous bound: clients may pause for revocation lists
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            SSL* ssl = SSL_new(m_ctx);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                ++m_handshakes;
                if (converse(ssl, connection)) SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            close(fd);
            ERR_clear_error();
        }
    }

    static int onServerName(SSL* ssl, int*, void* self) {
        const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
        TlsPeerC* peer = static_cast<TlsPeerC*>(self);
        std::lock_guard<std::mutex> l(peer->m_mutex);
        peer->m_sni = name != nullptr ? name : "";
        return SSL_TLSEXT_ERR_OK;
    }

    // Requests until the client closes; false when the connection is to
    // end without close_notify.
    bool converse(SSL* ssl, int connection) {
        std::string pending;
        char buf[16384];
        int requests = 0;
        for (;;) {
            const size_t head = pending.find("\r\n\r\n");
            if (head != std::string::npos && m_mode == DropKeptRequest && connection == 1 && requests == 1) {
                // close_notify, then the close with the body unread: a
                // reset under the client's writes.
                SSL_shutdown(ssl);
                return false;
            }
            if (head != std::string::npos) {
                size_t body = 0;
                const size_t cl = pending.find("Content-Length: ");
                if (cl != std::string::npos && cl < head) body = std::stoul(pending.substr(cl + 16));
                if (m_mode == DropInRequest && pending.size() > head + 4 + 65536) return false;
                if (pending.size() >= head + 4 + body) {
                    pending.erase(0, head + 4 + body);
                    ++requests;
                    if (m_mode == DropMidBody) {
                        const std::string r = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" +
                                              std::string(1000, 'x');
                        SSL_write(ssl, r.data(), static_cast<int>(r.size()));
                        return false;
                    }
                    const std::string answer =
                        m_mode == Redirect
                            ? "HTTP/1.1 302 Found\r\nLocation: " + m_location + "\r\nContent-Length: 0\r\n\r\n"
                        : m_mode == DropKeptRequest
                            ? "HTTP/1.1 201 Created\r\nConnection: Keep-Alive\r\nContent-Length: 0\r\n\r\n"
                            : "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n";
                    SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                    if (m_mode == EndAfterAnswer) {
                        SSL_shutdown(ssl);
                        return false;
                    }
                    continue;
                }
            }
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) return true;
            pending.append(buf, static_cast<size_t>(n));
            std::lock_guard<std::mutex> l(m_mutex);
            m_received.append(buf, static_cast<size_t>(n));
        }
    }

    ModeE m_mode;
    SSL_CTX* m_ctx = nullptr;
    int m_listen = -1;
    int m_port = 0;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_handshakes{0};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::string m_sni;
    std::string m_received;
    std::thread m_thread;
};

}  // namespace nettest
