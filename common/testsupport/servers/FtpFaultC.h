// A scripted FTP server on 127.0.0.1:Port() (plain Python sockets) that
// logs anyone in, keeps "/" as its only folder, takes uploads (STOR) and
// lists (LIST) over passive data connections, and misbehaves as its fault
// says:
//   "pasv=TEXT"        answers PASV with the line TEXT
//   "closed-port"      answers PASV with a port nothing listens on
//   "pasv-close"       answers PASV with a data port that takes the
//                      connection, and closes the control connection
//   "no-accept"        announces a data port whose connections it never
//                      accepts, then answers the transfer command with 150
//                      and nothing more
//   "stall=CMD"        never answers the command CMD (the connection stays)
//   "endless=CMD"      answers CMD (or the greeting, with CMD "greeting")
//                      with "250-" lines at full speed, never the last line
//   "list=N"           a listing of N lines; "list=endless" one at full
//                      speed that never ends
//   "stor-unread"      answers STOR with 150 and 226 at once and closes the
//                      data connection without reading from it;
//                      "stor-unread=N" reads N bytes of it first
//   "stor-late=S"      reads an upload to its end, then closes the data
//                      connection S seconds later and answers 226
//   "stor-open"        reads an upload to its end and answers 226, but
//                      keeps the data connection open (for a minute)
//   "stor-slow"        reads an upload through a 4 KB receive buffer,
//                      pausing after each 64 KB, into Stored(), so that
//                      the client's sends wait for room
//   "stor-reset=N"     the same for N bytes, then resets the connection
//                      and answers 226
//   "rename=HOW"       refuses a rename: HOW "rnfr" answers RNFR with
//                      "550 Permission denied.", "rnfr-gone" with "550 No
//                      such file.", "rnfr-busy" the first RNFR the server
//                      reads with "550 File is busy, try again later" (later
//                      ones are taken), "rnfr-nodele" RNFR and DELE with
//                      "550 Permission denied.", "rnfr-502"
//                      RNFR with 502, "rnfr-250" RNFR with 250 (no 350
//                      asking for RNTO), "rnto" every RNTO with 553,
//                      "rnto-once" an RNTO with 553 until its target was
//                      removed (DELE), "rnto-450" and "rnto-350" every RNTO
//                      with 450 or 350
//   "stor-dot"         answers the STOR of a dot name (".x", "in/.x") with
//                      "553 Prohibited file name", as pure-ftpd -x does
//   "refuse-final"     answers RNFR with "550 Permission denied." and the
//                      STOR of any other than a dot name with a three-line
//                      553 (a store-only box whose name is taken)
//   "size=N"           answers SIZE with "213 N"; "size=gone" a dot name's
//                      with "550 x: No such file or directory" and any
//                      other's with "213 7" (another upload's file);
//                      "size=taken" every SIZE with that 550, as a box
//                      whose pick-up job takes each file as it is closed
//   "prelim2=WHEN"     a second preliminary reply "110 MARK 0 = 0" in a
//                      transfer (STOR, LIST): WHEN "during" sends it with
//                      the 150, "after" after the data and then the 226,
//                      "never" after the data and no 226 at all
//   "greeting-120=S"   greets with "120 Service ready in 1 minutes." and
//                      sends the 220 S seconds later ("never": not at all)
//   "prelim=CMD"       answers CMD with "120 One moment." first and its
//                      reply a second later
//   "hold=CMD"         answers the transfer command CMD with 150, takes
//                      the data connection and holds it open, idle, never
//                      answering 226: an upload's gets one byte back and is
//                      never read, a listing's one line, a download's none
// An endless answer stops when the client goes, or after a minute. Every
// command line read (PASS's argument as ****) is appended to Commands().
//
//   testsupport::FtpFaultC ftp;
//   ASSERT_TRUE(ftp.Start("stall=STOR")) << ftp.Log();
//   ftp.Url("/in/") -> "ftp://127.0.0.1:<port>/in/"
#pragma once

#include <string>

#include "common/testsupport/servers/PyServerC.h"

namespace testsupport {

class FtpFaultC : public PyServerC {
public:
    bool Start(const std::string& fault = "") { return StartScript(c_script, {fault}); }
    std::string Commands() const { return readText(Dir() + "/commands"); }
    // The bytes of the last upload read by "stor-slow" or "stor-reset".
    std::string Stored() const { return readText(Dir() + "/stored"); }
    std::string Url(const std::string& path = "/") const {
        return "ftp://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    static constexpr const char* c_script = R"PY(
import socket
import struct
import sys
import threading
import time

port, folder = int(sys.argv[1]), sys.argv[2]
fault = sys.argv[3] if len(sys.argv) > 3 else ""
name, _, arg = fault.partition("=")
log_lock = threading.Lock()
held = []  # listeners that never accept, kept open


def log(line):
    with log_lock, open(folder + "/commands", "a") as out:
        out.write(line + "\n")


def endless(conn, line):
    until = time.time() + 60
    try:
        while time.time() < until:
            conn.sendall(line * 64)
    except OSError:
        pass


SLOW = name in ("stor-slow", "stor-reset")


def listener():
    s = socket.socket()
    if SLOW:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.bind(("127.0.0.1", 0))
    s.listen(4)
    return s


def pasv_line(p):
    return "227 Entering Passive Mode (127,0,0,1,%d,%d)" % (p // 256, p % 256)


def listing(data):
    line = b"-rw-r--r-- 1 owner group 1234 Jan 01 2020 inventory-file-name.xml\r\n"
    try:
        if name == "list" and arg == "endless":
            endless(data, line)
        else:
            data.sendall(line * int(arg if name == "list" else "0"))
    except OSError:
        pass


def slow_store(conn, data):
    limit = int(arg) if name == "stor-reset" else -1
    count = 0
    with open(folder + "/stored", "wb") as out:
        while limit < 0 or count < limit:
            piece = data.recv(4096)
            if not piece:
                break
            out.write(piece)
            count += len(piece)
            if count % 65536 < len(piece):
                time.sleep(0.01)
    if name == "stor-reset":
        data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    data.close()
    conn.sendall(b"226 Done.\r\n")


def transfer(conn, cmd, data_listener):
    if data_listener is None:
        conn.sendall(b"425 Use PASV first.\r\n")
        return
    if name == "stor-unread" and cmd == "STOR":
        data_listener.settimeout(30)
        data, _ = data_listener.accept()
        data_listener.close()
        conn.sendall(b"150 Here it comes.\r\n226 Done.\r\n")
        data.settimeout(30)
        left = int(arg or "0")
        while left > 0:
            got = data.recv(left)
            if not got:
                break
            left -= len(got)
        data.close()
        return
    second = name == "prelim2"
    conn.sendall(b"150 Here it comes.\r\n" + (MARK if second and arg == "during" else b""))
    if name == "no-accept":
        held.append(data_listener)
        return
    data_listener.settimeout(30)
    data, _ = data_listener.accept()
    data_listener.close()
    data.settimeout(30)
    if SLOW and cmd == "STOR":
        slow_store(conn, data)
        return
    if name == "hold" and cmd == arg:
        if cmd == "STOR":
            data.sendall(b"!")
        elif cmd == "LIST":
            data.sendall(b"-rw-r--r-- 1 owner group 1234 Jan 01 2020 held.xml\r\n")
        time.sleep(60)
        data.close()
        return
    if cmd == "STOR":
        while data.recv(65536):
            pass
    else:
        listing(data)
    if name == "stor-late":
        time.sleep(float(arg))
    if name == "stor-open":
        conn.sendall(b"226 Done.\r\n")
        time.sleep(60)
        data.close()
        return
    data.close()
    if second and arg in ("after", "never"):
        conn.sendall(MARK)
    if second and arg == "never":
        return
    conn.sendall(b"226 Done.\r\n")


REPLIES = {
    "USER": "331 Password please.", "PASS": "230 Logged in.", "REST": "350 Restarting.",
    "SITE": "200 Done.", "TYPE": "200 Type set.", "PWD": '257 "/" is the folder.',
    "CWD": "250 Folder changed.", "MKD": '257 "/in" made.', "SIZE": "550 No size.",
    "DELE": "250 Deleted.", "RMD": "250 Removed.", "ABOR": "226 Aborted.",
    "RNFR": "350 Ready for RNTO.", "RNTO": "250 Renamed.",
}
MARK = b"110 MARK 0 = 0\r\n"
removed = set()
busy_said = []


def rename_reply(cmd, path):
    if cmd == "DELE" and arg == "rnfr-nodele":
        return "550 Permission denied."
    if cmd == "DELE":
        removed.add(path)
        return REPLIES[cmd]
    if cmd == "RNFR" and arg in ("rnfr", "rnfr-nodele"):
        return "550 Permission denied."
    if cmd == "RNFR" and arg == "rnfr-gone":
        return "550 No such file."
    if cmd == "RNFR" and arg == "rnfr-busy" and not busy_said:
        busy_said.append(path)
        return "550 File is busy, try again later"
    if cmd == "RNFR" and arg == "rnfr-502":
        return "502 RNFR not implemented."
    if cmd == "RNTO" and arg == "rnto-450":
        return "450 Busy, try later."
    if cmd == "RNTO" and arg == "rnto-350":
        return "350 Ready for more."
    if cmd == "RNFR" and arg == "rnfr-250":
        return "250 Renamed."
    if cmd == "RNTO" and (arg == "rnto" or (arg == "rnto-once" and path not in removed)):
        return "553 A file of that name exists."
    return REPLIES[cmd]


def serve(conn):
    conn.settimeout(60)
    data_listener = None
    reader = conn.makefile("rb")
    try:
        if name == "endless" and arg == "greeting":
            endless(conn, b"250-greetings, and more greetings\r\n")
            return
        if name == "greeting-120":
            conn.sendall(b"120 Service ready in 1 minutes.\r\n")
            time.sleep(60 if arg == "never" else float(arg))
        conn.sendall(b"220 Scripted server.\r\n")
        for raw in reader:
            line = raw.decode("latin-1").rstrip("\r\n")
            cmd = line.split(" ", 1)[0].upper()
            log("PASS ****" if cmd == "PASS" else line)
            if name == "stall" and cmd == arg:
                time.sleep(60)
                return
            if name == "endless" and cmd == arg:
                endless(conn, b"250-more of this answer\r\n")
                return
            if name == "prelim" and cmd == arg:
                conn.sendall(b"120 One moment.\r\n")
                time.sleep(1)
            if cmd == "QUIT":
                conn.sendall(b"221 Bye.\r\n")
                return
            if cmd == "PASV":
                if name == "pasv":
                    conn.sendall(arg.encode("latin-1") + b"\r\n")
                    continue
                data_listener = listener()
                p = data_listener.getsockname()[1]
                if name == "closed-port":
                    data_listener.close()
                    data_listener = None
                conn.sendall((pasv_line(p) + "\r\n").encode())
                if name == "pasv-close":
                    held.append(data_listener)
                    return
            elif name == "stor-dot" and cmd == "STOR" and line.partition(" ")[2].rpartition("/")[2].startswith("."):
                conn.sendall(b"553 Prohibited file name\r\n")
                data_listener = None
            elif name == "refuse-final" and cmd == "STOR" and not line.partition(" ")[2].rpartition("/")[2].startswith("."):
                conn.sendall(b"553-Could not create file.\r\n553-The name is taken\r\n553 end\r\n")
                data_listener = None
            elif name == "refuse-final" and cmd == "RNFR":
                conn.sendall(b"550 Permission denied.\r\n")
            elif name == "size" and cmd == "SIZE":
                dot = line.partition(" ")[2].rpartition("/")[2].startswith(".")
                gone = arg == "taken" or (arg == "gone" and dot)
                reply = "550 x: No such file or directory" if gone else "213 " + ("7" if arg == "gone" else arg)
                conn.sendall((reply + "\r\n").encode())
            elif cmd in ("STOR", "LIST", "RETR"):
                transfer(conn, cmd, data_listener)
                data_listener = None
            elif name == "rename" and cmd in ("RNFR", "RNTO", "DELE"):
                conn.sendall((rename_reply(cmd, line.partition(" ")[2]) + "\r\n").encode())
            else:
                conn.sendall((REPLIES.get(cmd, "502 Not here.") + "\r\n").encode())
    except OSError:
        pass
    finally:
        conn.close()


main = socket.socket()
main.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
main.bind(("127.0.0.1", port))
main.listen(8)
while True:
    c, _ = main.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
)PY";
};

}  // namespace testsupport
