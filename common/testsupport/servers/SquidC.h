// squid as an HTTP proxy on 127.0.0.1:Port() (no cache), for plain requests
// and CONNECT to any port. With a user it asks Basic proxy authentication
// (407 without, or with wrong, credentials):
//
//   testsupport::SquidC proxy;
//   ASSERT_TRUE(proxy.Start("agent", "secret")) << proxy.Log() << proxy.ErrorLog();
//
// AccessLog() lines read "<client port> <squid status>/<HTTP status> <method>
// <URL> <user>" ("... TCP_DENIED/407 ..."); Connections() counts client
// connections.
#pragma once

#include <cctype>
#include <filesystem>
#include <string>

#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

class SquidC : public DaemonC {
public:
    // A squid that ends abnormally leaves its segments behind.
    ~SquidC() override {
        Stop();
        std::error_code ignored;
        const std::string prefix = ServiceName() + "-";
        for (const auto& e : std::filesystem::directory_iterator("/dev/shm", ignored)) {
            if (e.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(e.path(), ignored);
        }
    }

    bool Start(const std::string& user = "", const std::string& password = "") {
        return StartOnFreePort([&] { return Prepare(user, password); }, 30000);
    }

protected:
    // Writes the configuration for m_port; returns the command.
    std::vector<std::string> Prepare(const std::string& user, const std::string& password) {
        const char* owner = "proxy";
        MakeFolder("run", owner);
        // udp_outgoing_address keeps squid's DNS client sockets on loopback
        // (by default they are bound to every address).
        std::string conf = "http_port 127.0.0.1:" + std::to_string(m_port) +
                           "\npid_filename " + m_dir + "/run/squid.pid\ncache_log " + m_dir +
                           "/error.log\nlogformat agent %>p %Ss/%>Hs %rm %ru %un\naccess_log stdio:" + m_dir +
                           "/access.log agent\n"
                           "cache deny all\ncache_mem 8 MB\nnetdb_filename none\npinger_enable off\n"
                           "shutdown_lifetime 0 seconds\nlogfile_rotate 0\nudp_outgoing_address 127.0.0.1\n"
                           "coredump_dir " + m_dir + "/run\n";
        if (geteuid() == 0) conf += std::string("cache_effective_user ") + owner + "\n";
        if (!user.empty()) {
            WriteFile("passwd", PasswordLine(user, password));
            GiveTo(m_dir + "/passwd", owner);
            conf += "auth_param basic program /usr/lib/squid/basic_ncsa_auth " + m_dir +
                    "/passwd\nauth_param basic realm agent tests\nacl known proxy_auth REQUIRED\n"
                    "http_access allow known\n";
        } else {
            conf += "http_access allow all\n";
        }
        conf += "http_access deny all\n";
        WriteFile("squid.conf", conf);
        // The log files are opened after squid drops root.
        for (const char* f : {"/error.log", "/access.log"}) {
            WriteFile(f + 1, "");
            GiveTo(m_dir + f, owner);
        }
        return {findProgram("squid"), "-N", "-n", ServiceName(), "-f", m_dir + "/squid.conf"};
    }

private:
    // squid names its shared memory segments after the service name
    // ("/squid-cf__queues.shm" by default), machine-wide: two squids started
    // at once with one name make one of them fail. Each instance is named
    // after the letters and digits of its own folder's name.
    std::string ServiceName() const {
        std::string name;
        for (char c : m_dir.substr(m_dir.rfind('/') + 1)) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
        return name;
    }
};

}  // namespace testsupport
