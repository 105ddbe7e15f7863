// Apache httpd on 127.0.0.1:Port() serving Root() (Dir()/www, owned by
// www-data when the tests run as root) with mod_dav (DAV On), unlimited
// requests a kept-alive connection (MaxKeepAliveRequests 0), and Basic on
// every request when a user is given (StartTls: over https); dirConfig goes into the served
// folder's <Directory> section (mod_rewrite and mod_alias are loaded for it):
//
//   testsupport::ApacheC web;
//   ASSERT_TRUE(web.Start("agent", "secret")) << web.Log() << web.ErrorLog();
//   web.Url("/dir/")   -> "http://127.0.0.1:<port>/dir/"
//   web.AccessLog(n)   -> its lines, once there are n (bounded wait)
//   web.Connections(n) -> connections seen in the first n or more lines
//
// AccessLog() lines read "<client port> <method> <uri> <status> <user>";
// the client port tells connections apart.
#pragma once

#include <string>
#include <vector>

#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

class ApacheC : public WebRootDaemonC {
public:
    bool Start(const std::string& user = "", const std::string& password = "",
               const std::string& dirConfig = "") {
        return StartOnFreePort([&] { return Prepare(user, password, dirConfig); });
    }
    // The same over https with a PEM certificate (then chain) and its key.
    bool StartTls(const std::string& user, const std::string& password, const std::string& cert,
                  const std::string& key) {
        m_cert = cert;
        m_key = key;
        return Start(user, password);
    }
    std::string Url(const std::string& path = "/") const {
        return std::string(m_cert.empty() ? "http" : "https") + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

protected:
    // Writes the configuration for m_port; returns the command.
    std::vector<std::string> Prepare(const std::string& user, const std::string& password,
                                     const std::string& dirConfig) {
        const std::string mods = "/usr/lib/apache2/modules/";
        std::string conf = "ServerRoot " + m_dir + "\nServerName localhost\nListen 127.0.0.1:" +
                           std::to_string(m_port) + "\nPidFile " + m_dir + "/httpd.pid\n";
        std::vector<const char*> modules = {"mpm_event", "authz_core", "authn_core", "authn_file", "auth_basic", "authz_user",
                              "dav", "dav_fs", "dir", "rewrite", "alias"};
        if (!m_cert.empty()) modules.insert(modules.end(), {"ssl", "socache_shmcb"});
        for (const char* m : modules) {
            conf += std::string("LoadModule ") + m + "_module " + mods + "mod_" + m + ".so\n";
        }
        if (geteuid() == 0) conf += "User www-data\nGroup www-data\n";
        MakeFolder("lock", "www-data");
        if (!m_cert.empty()) {
            conf += "SSLEngine on\nSSLCertificateFile " + m_cert + "\nSSLCertificateKeyFile " + m_key +
                    "\nSSLSessionCache shmcb:" + m_dir + "/ssl_cache(512000)\n";
        }
        conf += "ErrorLog " + m_dir + "/error.log\nLogLevel info\n"
                "LogFormat \"%{remote}p %m %U %>s %u\" agent\nCustomLog " + m_dir + "/access.log agent\n"
                "KeepAlive On\nMaxKeepAliveRequests 0\nKeepAliveTimeout 60\nLimitRequestBody 0\n"
                "StartServers 1\nServerLimit 1\nThreadsPerChild 25\nMaxRequestWorkers 25\n"
                "DavLockDB " + m_dir + "/lock/davlock\nDocumentRoot " + m_root + "\n<Directory " + m_root +
                ">\nDav On\nOptions None\nAllowOverride None\n";
        if (!user.empty()) {
            WriteFile("htpasswd", PasswordLine(user, password));
            conf += "AuthType Basic\nAuthName \"agent tests\"\nAuthUserFile " + m_dir +
                    "/htpasswd\nRequire valid-user\n";
        } else {
            conf += "Require all granted\n";
        }
        conf += dirConfig + "</Directory>\n";
        WriteFile("httpd.conf", conf);
        return {findProgram("apache2"), "-f", m_dir + "/httpd.conf", "-DFOREGROUND"};
    }

private:
    std::string m_cert;  // https when not empty
    std::string m_key;
};

}  // namespace testsupport
