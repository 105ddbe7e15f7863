// proftpd (unpacked by scripts/test-servers) on 127.0.0.1:Port() for one
// local user of its own AuthUserFile (user "agent", password "secret", uid
// and gid 65534; SecondUser() adds "other"), chrooted to Home() (DefaultRoot ~). Two folders below the
// home are set up as proftpd's documentation shows them:
//   Incoming()  the incoming folder: <Limit READ WRITE> DenyAll with
//               <Limit STOR> AllowAll (store, and nothing else that writes)
//   NoRename()  <Limit RNFR RNTO DELE> DenyAll (no rename, no removal)
// Everywhere else the user may do everything (AllowOverwrite on, as in
// Debian's proftpd.conf; RefuseOverwrite() before Start turns it off).
// AddConfiguration() adds lines of the server's own configuration before
// Start ("MaxStoreFileSize 1 Kb"). Transfers are logged to TransferLog() in the
// xferlog format, whose completion field is "c" for a complete transfer and
// "i" for an incomplete one.
//
//   testsupport::ProftpdC ftp;
//   ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
//
// Needs root (proftpd switches to the user and chroots).
#pragma once

#include <unistd.h>

#include <initializer_list>
#include <string>

#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

class ProftpdC : public DaemonC {
public:
    ProftpdC() {
        m_home = MakeFolder("home", "nobody");
        m_incoming = MakeFolder("home/incoming", "nobody");
        m_noRename = MakeFolder("home/norename", "nobody");
    }

    bool Start() {
        return StartOnFreePort([&] { return Prepare(); });
    }
    void AddConfiguration(const std::string& p_Lines) { m_extra += p_Lines; }
    // Before Start: a second login "other" (password "secret", uid and gid
    // 65534) chrooted to a home of its own, where it may do everything;
    // its home.
    std::string SecondUser() {
        m_otherHome = MakeFolder("home2", "nobody");
        return m_otherHome;
    }
    void RefuseOverwrite() { m_overwrite = false; }
    const std::string& Home() const { return m_home; }
    const std::string& Incoming() const { return m_incoming; }
    const std::string& NoRename() const { return m_noRename; }
    std::string TransferLog() const { return readText(Dir() + "/xferlog"); }

private:
    std::vector<std::string> Prepare() {
        // "secret", SHA-512 crypt with a fixed salt.
        const std::string hash =
            runTool({"openssl", "passwd", "-6", "-salt", "agenttest", "secret"}).m_out;
        const std::string secret = hash.substr(0, hash.find('\n'));
        std::string users = "agent:" + secret + ":65534:65534::" + m_home + ":/bin/sh\n";
        if (!m_otherHome.empty()) users += "other:" + secret + ":65534:65534::" + m_otherHome + ":/bin/sh\n";
        WriteFile("ftpd.passwd", users);
        WriteFile("ftpd.group", "nogroup:x:65534:agent\n");
        chmod((Dir() + "/ftpd.passwd").c_str(), 0600);
        const std::string conf =
            modulesToLoad() + "ServerName \"agent test\"\nServerType standalone\nDefaultServer on\nPort " +
            std::to_string(m_port) +
            "\nDefaultAddress 127.0.0.1\nSocketBindTight on\nUseIPv6 off\nUseReverseDNS off\n"
            "User nobody\nGroup nogroup\nUmask 022\nAllowOverwrite " + std::string(m_overwrite ? "on" : "off") +
            "\nMaxInstances 30\n"
            "PidFile " +
            Dir() + "/proftpd.pid\nScoreboardFile " + Dir() +
            "/proftpd.scoreboard\n"
            "DelayEngine off\nWtmpLog off\nRequireValidShell off\nAuthPAM off\n"
            "AuthOrder mod_auth_file.c\nAuthUserFile " +
            Dir() + "/ftpd.passwd\nAuthGroupFile " + Dir() +
            "/ftpd.group\nDefaultRoot ~\nSystemLog " + Dir() + "/error.log\nTransferLog " + Dir() +
            "/xferlog\n"
            "<Directory " +
            m_incoming +
            ">\n  <Limit READ WRITE>\n    DenyAll\n  </Limit>\n"
            "  <Limit STOR>\n    AllowAll\n  </Limit>\n</Directory>\n"
            "<Directory " +
            m_noRename + ">\n  <Limit RNFR RNTO DELE>\n    DenyAll\n  </Limit>\n</Directory>\n" +
            m_extra;
        WriteFile("proftpd.conf", conf);
        std::vector<std::string> argv = unpackedCommand("proftpd");
        argv.insert(argv.end(), {"--nodaemon", "--config", Dir() + "/proftpd.conf"});
        return argv;
    }

    // The transfer, listing and delay modules, where the package ships them as
    // modules to load (Debian 13) rather than built in (Debian 12).
    static std::string modulesToLoad() {
        const std::string folder = testServersFolder() + "/usr/lib/proftpd";
        std::string lines;
        for (const char* module : {"mod_xfer", "mod_ls", "mod_delay"}) {
            if (access((folder + "/" + module + ".so").c_str(), R_OK) == 0) {
                lines += std::string("LoadModule ") + module + ".c\n";
            }
        }
        return lines.empty() ? lines : "ModulePath " + folder + "\n" + lines;
    }

    std::string m_home;
    std::string m_incoming;
    std::string m_noRename;
    std::string m_extra;
    std::string m_otherHome;
    bool m_overwrite = true;
};

}  // namespace testsupport
