// lighttpd on 127.0.0.1:Port() serving Root() (Dir()/www, owned by www-data
// when the tests run as root) with mod_webdav enabled and writable, as its
// documentation sets WebDAV up (webdav.activate, webdav.is-readonly):
//
//   testsupport::LighttpdC web;
//   ASSERT_TRUE(web.Start()) << web.Log() << web.ErrorLog();
//   web.Url("/dir/")   -> "http://127.0.0.1:<port>/dir/"
//   web.AccessLog(n)   -> its lines, once there are n (bounded wait)
//
// AccessLog() lines read "<client port> <method> <uri> <status>".
#pragma once

#include <string>

#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

class LighttpdC : public WebRootDaemonC {
public:
    bool Start() {
        return StartOnFreePort([&] { return Prepare(); });
    }

protected:
    // Writes the configuration for m_port; returns the command.
    std::vector<std::string> Prepare() {
        MakeFolder("upload", "www-data");
        std::string conf = "server.modules = (\"mod_accesslog\", \"mod_webdav\")\n"
                           "server.document-root = \"" + m_root + "\"\n"
                           "server.bind = \"127.0.0.1\"\nserver.port = " + std::to_string(m_port) + "\n"
                           "server.errorlog = \"" + m_dir + "/error.log\"\n"
                           "server.upload-dirs = (\"" + m_dir + "/upload\")\n"
                           "accesslog.filename = \"" + m_dir + "/access.log\"\n"
                           "accesslog.format = \"%{remote}p %m %U %>s\"\n"
                           "server.max-keep-alive-requests = 1000\n"
                           "webdav.activate = \"enable\"\nwebdav.is-readonly = \"disable\"\n";
        if (geteuid() == 0) {
            // lighttpd opens its logs after it dropped root: they are made
            // for its user first.
            conf += "server.username = \"www-data\"\nserver.groupname = \"www-data\"\n";
            for (const char* log : {"error.log", "access.log"}) {
                WriteFile(log, "");
                GiveTo(m_dir + "/" + log, "www-data");
            }
        }
        WriteFile("lighttpd.conf", conf);
        return {findProgram("lighttpd"), "-D", "-f", m_dir + "/lighttpd.conf"};
    }
};

}  // namespace testsupport
