// A scripted server in Python on 127.0.0.1:Port(): the script is written to
// Dir()/server.py and run by the system python3 (the one whose packages
// bootstrap installs) as "server.py <port> <Dir()> <args>...".
// PyFtpC and HttpFaultC are the scripts the transfer tests use.
#pragma once

#include <string>
#include <vector>

#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

class PyServerC : public DaemonC {
protected:
    bool StartScript(const std::string& script, const std::vector<std::string>& args) {
        WriteFile("server.py", script);
        return StartOnFreePort([&] {
            std::vector<std::string> argv = {systemPython(), "-u", m_dir + "/server.py", std::to_string(m_port), m_dir};
            argv.insert(argv.end(), args.begin(), args.end());
            return argv;
        });
    }
};

}  // namespace testsupport
