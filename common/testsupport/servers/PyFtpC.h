// An FTP server on pyftpdlib at 127.0.0.1:Port() serving Root() (Dir()/ftp):
// the given user may do everything there, "anonymous" may list and read.
// Passive data connections answer with 127.0.0.1. A fault, if named, makes
// it misbehave:
//   "banner-421"  answers every connection with 421 and closes it
//   "drop-retr"   answers RETR with 150, then closes the control connection
//   "stall-retr"  never answers RETR
//   "stall-stor"  never answers STOR
//
//   testsupport::PyFtpC ftp;
//   ASSERT_TRUE(ftp.Start("agent", "secret")) << ftp.Log();
//   ftp.Url("/a.txt") -> "ftp://127.0.0.1:<port>/a.txt"
#pragma once

#include <string>

#include "common/testsupport/servers/PyServerC.h"

namespace testsupport {

class PyFtpC : public PyServerC {
public:
    PyFtpC() { m_root = MakeFolder("ftp", nullptr); }

    // The credentials reach the script in a file, never on its command line.
    bool Start(const std::string& user, const std::string& password, const std::string& fault = "") {
        WriteFile("users", user + ":" + password + "\n");
        return StartScript(c_script, {fault});
    }
    const std::string& Root() const { return m_root; }
    std::string Url(const std::string& path = "/") const {
        return "ftp://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    std::string m_root;
    static constexpr const char* c_script = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

port, folder = int(sys.argv[1]), sys.argv[2]
fault = sys.argv[3] if len(sys.argv) > 3 else ""
root = folder + "/ftp"
user, password = open(folder + "/users").read().rstrip("\n").split(":", 1)

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
authorizer.add_anonymous(root, perm="elr")


class Handler(FTPHandler):
    def handle(self):
        if fault == "banner-421":
            self.respond("421 Service not available, closing control connection.")
            self.close_when_done()
            return
        FTPHandler.handle(self)

    def ftp_RETR(self, file):
        if fault == "drop-retr":
            self.respond("150 File status okay. About to open data connection.")
            self.close()
            return
        if fault == "stall-retr":
            return
        return FTPHandler.ftp_RETR(self, file)

    def ftp_STOR(self, file, mode="w"):
        if fault == "stall-stor":
            return
        return FTPHandler.ftp_STOR(self, file, mode)


Handler.authorizer = authorizer
Handler.masquerade_address = "127.0.0.1"
server = FTPServer(("127.0.0.1", port), Handler)
server.serve_forever()
)PY";
};

}  // namespace testsupport
