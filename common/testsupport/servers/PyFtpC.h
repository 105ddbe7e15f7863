// An FTP server on pyftpdlib at 127.0.0.1:Port() serving Root() (Dir()/ftp):
// the given user may do everything there (or what SetPerm gives, in
// pyftpdlib's letters: "elw" may list and store but not rename or delete),
// "anonymous" may list and read.
// Passive data connections answer with 127.0.0.1. A fault, if named, makes
// it misbehave:
//   "banner-421"  answers every connection with 421 and closes it
//   "drop-retr"   answers RETR with 150, then closes the control connection
//   "stall-retr"  never answers RETR
//   "stall-stor"  never answers STOR
//   "550-after-stor"  takes an upload's data, then answers 550
//   "stor-550"    answers STOR at once as pure-ftpd answers an anonymous
//                 overwrite: "550 Anonymous users may not overwrite ..."
//   "final-426"   moves all the data either way, then answers 426
//   "drop-retr:N" sends N bytes of a download, closes the data connection
//                 and answers 426
//   "drop-stor:N" closes an upload's data connection after N bytes and
//                 answers 426
//   "short-retr"  announces the file's size, sends half of it, answers 226
//   "rest-502"    answers REST with 502
//   "size-550"    answers SIZE with 550 (STAT still lists the file)
//   "greeting-3"  greets with three lines, two of them "220-"
// Every command line the server reads (PASS's argument as ****) is
// appended to Commands().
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
    // The user's permissions, set before Start (pyftpdlib's default set
    // "elradfmwMT" otherwise).
    void SetPerm(const std::string& perm) { WriteFile("perm", perm + "\n"); }
    // The folder a login starts in ("/home"), set before Start: the
    // server's root stays Root(), so a path from "/" names another place.
    void SetLoginFolder(const std::string& folder) { WriteFile("login", folder + "\n"); }
    const std::string& Root() const { return m_root; }
    std::string Commands() const { return readText(Dir() + "/commands"); }
    std::string Url(const std::string& path = "/") const {
        return "ftp://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    std::string m_root;
    static constexpr const char* c_script = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

port, folder = int(sys.argv[1]), sys.argv[2]
fault = sys.argv[3] if len(sys.argv) > 3 else ""
fault_name, _, fault_arg = fault.partition(":")
root = folder + "/ftp"
user, password = open(folder + "/users").read().rstrip("\n").split(":", 1)
commands = open(folder + "/commands", "a", buffering=1)

try:
    perm = open(folder + "/perm").read().strip()
except OSError:
    perm = "elradfmwMT"
try:
    login_folder = open(folder + "/login").read().strip()
except OSError:
    login_folder = ""
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm=perm)
authorizer.add_anonymous(root, perm="elr")

ABORTED = "426 Connection closed; transfer aborted."


class Data(DTPHandler):
    def handle_read(self):
        DTPHandler.handle_read(self)
        if fault_name == "drop-stor" and not self._closed and \
                self.tot_bytes_received >= int(fault_arg):
            self._resp = (ABORTED, self._resp[1] if self._resp else print)
            self.close()

    def close(self):
        if not self._closed and self._resp and self._resp[0].startswith("226"):
            if fault_name == "550-after-stor" and self.receive:
                self._resp = ("550 Could not store the file.", self._resp[1])
            elif fault_name == "final-426" or (fault_name == "drop-retr" and not self.receive):
                self._resp = (ABORTED, self._resp[1])
        DTPHandler.close(self)


class Handler(FTPHandler):
    dtp_handler = Data

    def pre_process_command(self, line, cmd, arg):
        commands.write(("PASS ****" if cmd == "PASS" else line) + "\n")
        if fault_name == "stor-550" and cmd == "STOR":
            self.respond("550 Anonymous users may not overwrite existing files")
            return
        return FTPHandler.pre_process_command(self, line, cmd, arg)

    def on_login(self, username):
        if login_folder:
            self.fs.cwd = login_folder

    def ftp_REST(self, line):
        if fault_name == "rest-502":
            self.respond("502 Command not implemented.")
            return
        return FTPHandler.ftp_REST(self, line)

    def ftp_SIZE(self, path):
        if fault_name == "size-550":
            self.respond("550 SIZE not allowed in ASCII mode.")
            return
        return FTPHandler.ftp_SIZE(self, path)

    def handle(self):
        if fault == "banner-421":
            self.respond("421 Service not available, closing control connection.")
            self.close_when_done()
            return
        if fault == "greeting-3":
            self.push("220-Scripted server\r\n220-for the transfer tests\r\n")
        FTPHandler.handle(self)

    def ftp_RETR(self, file):
        if fault == "drop-retr":
            self.respond("150 File status okay. About to open data connection.")
            self.close()
            return
        if fault == "stall-retr":
            return
        if fault_name in ("drop-retr", "short-retr"):
            # The first bytes go through a copy; SIZE still tells the whole.
            data = open(file, "rb").read()
            keep = int(fault_arg) if fault_name == "drop-retr" else len(data) // 2
            part = folder + "/partial"
            with open(part, "wb") as out:
                out.write(data[:keep])
            return FTPHandler.ftp_RETR(self, part)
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
