// An HTTP server on 127.0.0.1:Port() (the Python standard library), plain
// or, when started with a certificate chain and key, TLS, whose answers end
// as their path's first segment says, for any method (a request body is
// read first):
//   /file/N        200 with N bytes and their Content-Length; closes
//   /endless/K     200 with bytes as fast as the client reads them, for ever:
//                  K "length" announces 1 TB, "close" gives no length (the
//                  body would end at the close)
//   /closenotify/N 200 (201 for PUT) with N bytes and no length
//                  (Connection: close); the last bytes and the TLS close
//                  (close_notify) leave in one send, then the connection
//                  stays open for a minute at most, as stunnel's does; the
//                  access log's line "END <path> by the client" (or "by
//                  the server", after that minute) says who ended it
//   /tcpclose/N    the same answer, ended by a TCP close without close_notify
// Anything else is 404. The body bytes are "0123456789" repeated. AccessLog()
// lines read "<method> <path> <body bytes read>".
//
//   testsupport::BodyEndC web;
//   ASSERT_TRUE(web.Start(ca.Chain("good"), ca.Key("good"))) << web.Log();
//   web.Url("localhost", "/closenotify/100") -> "https://localhost:<port>/closenotify/100"
#pragma once

#include <string>

#include "common/testsupport/servers/PyServerC.h"

namespace testsupport {

class BodyEndC : public PyServerC {
public:
    // Plain HTTP without arguments, TLS with them.
    bool Start(const std::string& chain = "", const std::string& key = "") {
        m_tls = !chain.empty();
        return StartScript(c_script, m_tls ? std::vector<std::string>{chain, key} : std::vector<std::string>{});
    }
    std::string Url(const std::string& host, const std::string& path) const {
        return std::string(m_tls ? "https://" : "http://") + host + ":" + std::to_string(m_port) + path;
    }
    std::string Url(const std::string& path) const { return Url("127.0.0.1", path); }
    // The first n bytes of every body.
    static std::string Body(size_t n) {
        std::string body;
        while (body.size() < n) body += "0123456789";
        return body.substr(0, n);
    }

private:
    bool m_tls = false;
    static constexpr const char* c_script = R"PY(
import socket
import ssl
import sys
import threading
import time

port, folder = int(sys.argv[1]), sys.argv[2]
context = None
if len(sys.argv) > 4:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
log_lock = threading.Lock()


def body(n):
    return (b"0123456789" * (n // 10 + 1))[:n]


class Plain:
    """The socket itself."""

    def __init__(self, sock):
        self.sock = sock

    def recv(self):
        return self.sock.recv(65536)

    def send(self, data):
        self.sock.sendall(data)

    def send_last(self, data):
        self.sock.sendall(data)


class Tls:
    """TLS over memory buffers, so that this side decides which bytes
    leave together."""

    def __init__(self, sock):
        self.sock = sock
        self.incoming = ssl.MemoryBIO()
        self.outgoing = ssl.MemoryBIO()
        self.tls = context.wrap_bio(self.incoming, self.outgoing, server_side=True)
        while True:
            try:
                self.tls.do_handshake()
                break
            except ssl.SSLWantReadError:
                self.pump()
                if not self.fill():
                    raise EOFError()
        self.pump()

    def pump(self):
        data = self.outgoing.read()
        if data:
            self.sock.sendall(data)

    def fill(self):
        data = self.sock.recv(65536)
        if not data:
            self.incoming.write_eof()
            return False
        self.incoming.write(data)
        return True

    def recv(self):
        while True:
            try:
                return self.tls.read(65536)
            except ssl.SSLWantReadError:
                self.pump()
                if not self.fill():
                    return b""
            except ssl.SSLError:
                return b""

    def send(self, data):
        self.tls.write(data)
        self.pump()

    def send_last(self, data):
        # The last bytes and close_notify in one send.
        self.tls.write(data)
        try:
            self.tls.unwrap()
        except ssl.SSLError:
            pass
        self.pump()


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        more = conn.recv()
        if not more:
            return None
        data += more
    head, rest = data.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    method, path = lines[0].split(" ")[:2]
    length = 0
    for line in lines[1:]:
        name, _, value = line.partition(":")
        if name.strip().lower() == "content-length":
            length = int(value.strip())
    while len(rest) < length:
        more = conn.recv()
        if not more:
            break
        rest += more
    return method, path, len(rest)


def record(method, path, read):
    with log_lock, open(folder + "/access.log", "a") as f:
        f.write("%s %s %d\n" % (method, path, read))


def answer(conn, sock, method, path):
    parts = path.split("?")[0].split("/")
    kind = parts[1] if len(parts) > 1 else ""
    arg = parts[2] if len(parts) > 2 else ""
    status = "201 Created" if method == "PUT" else "200 OK"
    if kind == "file" and arg.isdigit():
        n = int(arg)
        conn.send(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % n + body(n))
    elif kind == "endless" and arg in ("length", "close"):
        head = b"Content-Length: 1099511627776\r\n" if arg == "length" else b"Connection: close\r\n"
        conn.send(b"HTTP/1.1 200 OK\r\n" + head + b"\r\n")
        block = body(65536)
        while True:
            conn.send(block)
    elif kind in ("closenotify", "tcpclose") and arg.isdigit():
        data = b"HTTP/1.1 " + status.encode() + b"\r\nConnection: close\r\n\r\n" + body(int(arg))
        if kind == "tcpclose":
            conn.send(data)
            sock.shutdown(socket.SHUT_RDWR)
            return
        conn.send_last(data)
        # The connection stays open until the client closes it; which side
        # ended it is logged.
        sock.settimeout(60)
        ended = "client"
        try:
            while sock.recv(65536):
                pass
        except socket.timeout:
            ended = "server"
        except OSError:
            pass
        with log_lock, open(folder + "/access.log", "a") as f:
            f.write("END %s by the %s\n" % (path, ended))
    else:
        conn.send(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")


def serve(sock):
    try:
        sock.settimeout(60)
        conn = Tls(sock) if context is not None else Plain(sock)
        request = read_request(conn)
        if request is None:
            return
        method, path, read = request
        record(method, path, read)
        answer(conn, sock, method, path)
    except (OSError, EOFError, ssl.SSLError):
        pass
    finally:
        sock.close()


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", port))
listener.listen(16)
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
)PY";
};

}  // namespace testsupport
