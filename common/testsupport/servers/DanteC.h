// danted as a SOCKS server (versions 4 and 5, no authentication) on
// 127.0.0.1:Port() for clients on loopback, with a block rule for one target
// port and a pass rule for every other loopback target:
//
//   testsupport::DanteC socks;
//   ASSERT_TRUE(socks.Start(blocked_port)) << socks.Log();
//   // "socks:127.0.0.1:<socks.Port()>" reaches 127.0.0.1:<any port but blocked_port>
//
// Its log (Log()) names each connect it passed or blocked.
#pragma once

#include <string>

#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

class DanteC : public DaemonC {
public:
    bool Start(int blocked_port) {
        return StartOnFreePort([&] { return Prepare(blocked_port); });
    }

protected:
    // Writes the configuration for m_port; returns the command.
    std::vector<std::string> Prepare(int blocked_port) {
        std::string conf = "logoutput: stderr\ninternal: 127.0.0.1 port = " + std::to_string(m_port) +
                           "\nexternal: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n";
        if (geteuid() == 0) conf += "user.privileged: root\nuser.unprivileged: nobody\n";
        conf += "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  log: error\n}\n"
                "socks block {\n  from: 0.0.0.0/0 to: 0.0.0.0/0 port = " + std::to_string(blocked_port) +
                "\n  log: connect error\n}\n"
                "socks pass {\n  from: 127.0.0.0/8 to: 127.0.0.0/8\n  command: connect\n"
                "  log: connect error\n}\n";
        WriteFile("danted.conf", conf);
        return {findProgram("danted"), "-f", m_dir + "/danted.conf", "-p", m_dir + "/danted.pid"};
    }
};

}  // namespace testsupport
