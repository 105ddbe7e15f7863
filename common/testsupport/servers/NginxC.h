// nginx on 127.0.0.1:Port() serving Root() (Dir()/www, owned by www-data
// when the tests run as root), with WebDAV (PUT DELETE MKCOL COPY MOVE,
// create_full_put_path and, through dav-ext, PROPFIND OPTIONS; o.dav_ext and
// o.full_put_path turn those two off), no body size limit and 100000
// requests a connection:
//
//   testsupport::NginxC web;
//   testsupport::NginxOptionsT o;
//   o.user = "agent"; o.password = "secret";        // Basic on every request
//   o.cert = ca.Chain("good"); o.key = ca.Key("good");  // https
//   ASSERT_TRUE(web.Start(o)) << web.Log();
//   web.Url("/dir/")   -> "https://127.0.0.1:<port>/dir/"
//   web.AccessLog(n)   -> its lines, once there are n (bounded wait)
//   web.Connections(n) -> connections seen in the first n or more lines
//
// AccessLog() lines read "<connection> <method> <uri> <status> <user>",
// with TLS followed by "<ssl_session_reused>" ("r" or "."), then the fields
// of o.log_fields.
// o.other_cert/o.other_key add a default server block on the same port that
// presents that certificate to clients which send no server name (SNI) or
// another one than "localhost".
// With dav off it serves Root() read-only (the CRL server, say).
#pragma once

#include <string>

#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

struct NginxOptionsT {
    bool dav = true;
    bool dav_ext = true;        // with dav: PROPFIND and OPTIONS through dav-ext
    bool full_put_path = true;  // with dav: create_full_put_path on
    std::string user;      // Basic authentication when not empty
    std::string password;
    std::string cert;      // TLS when not empty: PEM certificate (then chain)
    std::string key;       // its PEM key
    std::string locations; // more location blocks for the server, as nginx text
    std::string other_cert;  // with TLS: the certificate without SNI "localhost"
    std::string other_key;
    std::string log_fields;  // more access-log fields, as nginx text ("$http_destination")
};

class NginxC : public DaemonC {
public:
    NginxC() { m_root = MakeFolder("www", "www-data"); }

    bool Start(const NginxOptionsT& o = NginxOptionsT()) {
        return StartOnFreePort([&] { return Prepare(o); });
    }

protected:
    // Writes the configuration for m_port; returns the command.
    std::vector<std::string> Prepare(const NginxOptionsT& o) {
        m_tls = !o.cert.empty();
        std::string site = "root " + m_root + ";\n";
        if (o.dav) {
            site += "dav_methods PUT DELETE MKCOL COPY MOVE;\n";
            if (o.dav_ext) site += "dav_ext_methods PROPFIND OPTIONS;\n";
            if (o.full_put_path) site += "create_full_put_path on;\n";
            site += "dav_access user:rw group:rw all:r;\n";
        }
        if (!o.user.empty()) {
            WriteFile("htpasswd", PasswordLine(o.user, o.password));
            site += "auth_basic \"agent tests\";\nauth_basic_user_file " + m_dir + "/htpasswd;\n";
        }
        std::string listen = "listen 127.0.0.1:" + std::to_string(m_port);
        std::string other;
        if (m_tls) {
            listen += " ssl;\nssl_certificate " + o.cert + ";\nssl_certificate_key " + o.key;
            if (!o.other_cert.empty()) {
                other = "server {\nlisten 127.0.0.1:" + std::to_string(m_port) +
                        " ssl default_server;\nssl_certificate " + o.other_cert +
                        ";\nssl_certificate_key " + o.other_key + ";\nserver_name other.invalid;\n"
                        "location / {\nreturn 403;\n}\n}\n";
            }
        }
        const std::string temp = MakeFolder("temp", "www-data");
        std::string conf;
        if (o.dav && o.dav_ext) conf += "load_module /usr/lib/nginx/modules/ngx_http_dav_ext_module.so;\n";
        if (geteuid() == 0) conf += "user www-data www-data;\n";
        conf += "daemon off;\nworker_processes 1;\npid " + m_dir + "/nginx.pid;\nerror_log " + m_dir +
                "/error.log info;\nevents { worker_connections 256; }\nhttp {\n"
                "log_format agent '$connection $request_method $request_uri $status $remote_user" +
                std::string(m_tls ? " $ssl_session_reused" : "") +
                (o.log_fields.empty() ? "" : " " + o.log_fields) + "';\n"
                "access_log " + m_dir + "/access.log agent;\n"
                "client_body_temp_path " + temp + "/body;\nproxy_temp_path " + temp + "/proxy;\n"
                "fastcgi_temp_path " + temp + "/fastcgi;\nuwsgi_temp_path " + temp + "/uwsgi;\n"
                "scgi_temp_path " + temp + "/scgi;\n"
                "client_max_body_size 0;\nkeepalive_requests 100000;\nkeepalive_timeout 60s;\n"
                "types { text/plain txt; }\ndefault_type application/octet-stream;\n" +
                other + "server {\n" + listen + ";\nserver_name localhost;\nlocation / {\n" + site + "}\n" +
                o.locations + "}\n}\n";
        WriteFile("nginx.conf", conf);
        return {findProgram("nginx"), "-e", m_dir + "/error.log", "-p", m_dir, "-c", m_dir + "/nginx.conf"};
    }

public:
    const std::string& Root() const { return m_root; }
    std::string Url(const std::string& path = "/") const {
        return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    std::string m_root;
    bool m_tls = false;
};

}  // namespace testsupport
