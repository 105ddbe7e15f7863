// An HTTP/1.1 server on 127.0.0.1:Port() (the Python standard library) that
// misbehaves as its path's first segment says, for any method:
//   /ok/...          200 "ok\n" (201 for PUT/POST, after reading the body);
//                    kept alive
//   /early/...       200 before the request body is read, then reads it and
//                    closes
//   /refuse/...      as /ok/, but a PUT of a name that starts with "refuse-"
//                    is answered "507 Insufficient Storage" after its body,
//                    one that starts with "refuse-NNN-" status NNN
//   /drop/...        closes without an answer
//   /dropbody/...    announces 1000 bytes of body, sends 10 and closes
//   /stall/...       never answers (the connection stays open)
//   /stallbody/...   announces 1000 bytes of body, sends 10, then stalls
//   /tricklestatus/... sends its status line and headers a byte every
//                    half second (for a minute at most)
//   /tricklebody/... announces 100000 bytes of body and sends them a byte
//                    every half second (for a minute at most)
//   /slowread/...    like /ok/, but a PUT's body is read 64 KB every half
//                    second (for a minute at most) before the 201 (logged
//                    when its reading starts, with 0 bytes)
//   /auth401/...     401 with WWW-Authenticate Basic, whatever the request
//                    carries (a loop for a client that retries)
//   /capture/...     as /auth401/, after appending the hex of the Basic
//                    credential offered ("user:password"), if any, to
//                    Dir()/credentials.log
//   /loop302/...     302 to its own path
//   /cut/K           a body that ends early, then closes, K one of: "half"
//                    (500 of 1000 announced bytes), "last" (999 of 1000),
//                    "chunked" (one chunk of 500, no last chunk), "range"
//                    (206 for bytes 0-999 without Content-Length, 500 sent)
//   /chunked/...     200 with "chunked ok\n" in two chunks and the last one
//   /badheader/K     a broken answer, K one of: "nocolon" (a header line
//                    without a colon), "length" (Content-Length: abc),
//                    "long" (a 70000-byte header line), "status" (a status
//                    line "HTTP/1.1 2OO OK")
// Anything else is 404. AccessLog() lines read
// "<client port> <method> <path> <status> <body bytes read>" (the port tells
// connections apart; status 0: no answer).
//
//   testsupport::HttpFaultC web;
//   ASSERT_TRUE(web.Start()) << web.Log();
//   web.Url("/stall/x") -> "http://127.0.0.1:<port>/stall/x"
#pragma once

#include <string>

#include "common/testsupport/servers/PyServerC.h"

namespace testsupport {

class HttpFaultC : public PyServerC {
public:
    bool Start() { return StartScript(c_script, {}); }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    static constexpr const char* c_script = R"PY(
import base64
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

port, folder = int(sys.argv[1]), sys.argv[2]
log_lock = threading.Lock()
BAD = {
    "nocolon": b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nNo colon here\r\n\r\n",
    "length": b"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n",
    "long": b"HTTP/1.1 200 OK\r\nX-Long: " + b"x" * 70000 + b"\r\nContent-Length: 0\r\n\r\n",
    "status": b"HTTP/1.1 2OO OK\r\nContent-Length: 0\r\n\r\n",
}
CUT = {
    "half": b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + b"c" * 500,
    "last": b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + b"c" * 999,
    "chunked": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1f4\r\n" + b"c" * 500 + b"\r\n",
    "range": b"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-999/1000\r\n\r\n" + b"c" * 500,
}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.route
        raise AttributeError(name)

    def record(self, status, read):
        with log_lock, open(folder + "/access.log", "a") as f:
            f.write("%d %s %s %d %d\n" % (self.client_address[1], self.command, self.path, status, read))

    def read_body(self):
        length = self.headers.get("Content-Length")
        if length is not None:
            return len(self.rfile.read(int(length)))
        if "chunked" not in self.headers.get("Transfer-Encoding", "").lower():
            return 0
        total = 0
        while True:
            size = int(self.rfile.readline().split(b";")[0], 16)
            if size == 0:
                while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                    pass
                return total
            total += len(self.rfile.read(size))
            self.rfile.readline()

    def send(self, data, close=False):
        self.wfile.write(data)
        self.wfile.flush()
        if close:
            self.close_connection = True

    def answer(self, status, reason, headers="", body=b"", close=False):
        head = "HTTP/1.1 %d %s\r\n%sContent-Length: %d\r\n" % (status, reason, headers, len(body))
        if close:
            head += "Connection: close\r\n"
        self.send(head.encode() + b"\r\n" + body, close)

    def route(self):
        parts = self.path.split("?")[0].split("/")
        kind = parts[1] if len(parts) > 1 else ""
        if kind == "refuse" and self.command == "PUT" and parts[-1].startswith("refuse-"):
            read = self.read_body()
            code = parts[-1][7:10]
            status = int(code) if code.isdigit() and parts[-1][10:11] == "-" else 507
            reasons = {501: "Not Implemented", 500: "Internal Server Error", 507: "Insufficient Storage"}
            self.record(status, read)
            self.answer(status, reasons.get(status, "Refused"))
        elif kind in ("ok", "refuse"):
            read = self.read_body()
            created = self.command in ("PUT", "POST")
            self.record(201 if created else 200, read)
            self.answer(201 if created else 200, "Created" if created else "OK",
                        body=b"" if created or self.command == "HEAD" else b"ok\n")
        elif kind == "early":
            self.answer(200, "OK", close=True)
            read = self.read_body()
            self.record(200, read)
        elif kind == "drop":
            self.record(0, 0)
            self.close_connection = True
        elif kind in ("dropbody", "stallbody"):
            self.record(200, 0)
            self.send(b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + b"x" * 10, True)
            if kind == "stallbody":
                time.sleep(3600)
        elif kind == "cut" and len(parts) > 2 and parts[2] in CUT:
            self.record(200, 0)
            self.send(CUT[parts[2]], True)
        elif kind == "chunked":
            self.record(200, self.read_body())
            self.send(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                      b"6;x=y\r\nchunke\r\n5\r\nd ok\n\r\n0\r\nX-Trailer: t\r\n\r\n")
        elif kind == "stall":
            self.record(0, 0)
            time.sleep(3600)
        elif kind in ("tricklestatus", "tricklebody"):
            self.record(200, self.read_body())
            head = b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"
            if kind == "tricklebody":
                self.send(head)
            data = head if kind == "tricklestatus" else b"t" * 120
            for i in range(min(len(data), 120)):
                self.send(data[i:i + 1])
                time.sleep(0.5)
            self.close_connection = True
        elif kind == "slowread" and self.command == "PUT":
            self.record(201, 0)
            length, read = int(self.headers.get("Content-Length", "0")), 0
            until = time.time() + 60
            while read < length and time.time() < until:
                got = self.rfile.read(min(65536, length - read))
                if not got:
                    break
                read += len(got)
                time.sleep(0.5)
            self.answer(201, "Created", close=True)
        elif kind == "slowread":
            read = self.read_body()
            self.record(200, read)
            self.answer(200, "OK", body=b"ok\n")
        elif kind in ("auth401", "capture"):
            read = self.read_body()
            auth = self.headers.get("Authorization", "")
            if kind == "capture" and auth.startswith("Basic "):
                with log_lock, open(folder + "/credentials.log", "a") as f:
                    f.write(base64.b64decode(auth[6:]).hex() + "\n")
            self.record(401, read)
            self.answer(401, "Unauthorized", 'WWW-Authenticate: Basic realm="agent tests"\r\n')
        elif kind == "loop302":
            read = self.read_body()
            self.record(302, read)
            self.answer(302, "Found", "Location: http://127.0.0.1:%d%s\r\n" % (port, self.path))
        elif kind == "badheader" and len(parts) > 2 and parts[2] in BAD:
            self.record(200, 0)
            self.send(BAD[parts[2]], True)
        else:
            read = self.read_body()
            self.record(404, read)
            self.answer(404, "Not Found")


class Server(ThreadingHTTPServer):
    daemon_threads = True


Server(("127.0.0.1", port), Handler).serve_forever()
)PY";
};

}  // namespace testsupport
