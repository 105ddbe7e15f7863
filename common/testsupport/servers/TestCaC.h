// A certificate authority made with the openssl tool at test time, in its own
// temporary folder: a root, an intermediate signed by it, and server
// certificates signed by the intermediate (EC P-256 keys, PEM files).
//
//   testsupport::NginxC crls;                 // the server of the CRLs
//   testsupport::TestCaC ca(crls.Port());      // distribution points on it
//   ASSERT_TRUE(ca.Make()) << ca.Log();
//   ca.ServeCrls(crls.Root(), "revoking");     // then crls.Start(...)
//
// Files: Root() and Intermediate() (PEM), CaBundle() (both, for a client's
// trust store), and per kind Cert(kind), Key(kind) and Chain(kind) (the
// certificate then the intermediate: what a server presents). Kinds:
//   "good"       SAN DNS:localhost and IP:127.0.0.1, valid 2020-2049
//   "expired"    as good, valid 2020-2021 only
//   "notyet"     as good, valid from 2040
//   "wronghost"  CN and SAN DNS:wrong.invalid
//   "cnonly"     CN=localhost, no subjectAltName
//   "cnip"       CN=127.0.0.1, no subjectAltName
//   "iponly"     SAN IP:127.0.0.1 only
//   "selfsigned" as good but self-signed (Chain is the certificate alone)
//   "revoked"    as good, revoked by the intermediate
// Every certificate signed by the intermediate names the CRL distribution
// point http://127.0.0.1:<crl_port>/intermediate.crl; the intermediate names
// http://127.0.0.1:<crl_port>/root.crl.
//
// DER CRLs, Crl(kind): "current" (of the intermediate, valid, revokes
// nothing), "revoking" (valid, revokes "revoked"; made only with that
// kind), "expired" (next update in 2021, revokes nothing), "root" (of the
// root, valid, revokes nothing); with "selfsigned", that certificate's own:
// "self" (valid, revokes nothing) and "self-revoking" (revokes itself).
//
// Make() makes every kind; Make({"good", "revoked"}) only those (a test
// that needs one certificate does not pay for all nine: each is two runs
// of openssl).
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/testsupport/RunTool.h"

namespace testsupport {

class TestCaC {
public:
    explicit TestCaC(int crl_port) : m_crlPort(crl_port) {
        char tmpl[] = "/tmp/agent_ca_XXXXXX";
        const char* made = mkdtemp(tmpl);
        m_dir = made != nullptr ? made : "";
    }
    ~TestCaC() {
        std::error_code ignored;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
    }
    TestCaC(const TestCaC&) = delete;
    TestCaC& operator=(const TestCaC&) = delete;

    // Makes the root, the intermediate, their CRLs and the certificates of
    // the given kinds (every kind when none is given; a kind named twice is
    // made once); false (see Log()) on a failure.
    bool Make(std::vector<std::string> kinds = {}) {
        if (m_dir.empty()) return false;
        if (kinds.empty()) {
            kinds = {"good", "expired", "notyet", "wronghost", "cnonly", "cnip", "iponly", "revoked",
                     "selfsigned"};
        }
        chmod(m_dir.c_str(), 0755);  // daemons that dropped root read the keys
        writeConfig();
        const std::pair<const char*, const char*> authorities[] = {
            {"root", "1000"}, {"inter", "2000"}, {"self", "3000"}};
        for (const auto& ca : authorities) {
            const std::string folder = m_dir + "/" + ca.first;
            std::filesystem::create_directories(folder + "/new");
            std::ofstream(folder + "/index.txt");
            std::ofstream(folder + "/serial") << ca.second << "\n";
            std::ofstream(folder + "/crlnumber") << "01\n";
        }
        // `req -x509` takes only -days: the root is made with `ca -selfsign`
        // so that its validity covers every leaf's.
        bool ok = request("root", "/CN=Agent Test Root") &&
                  run({"openssl", "ca", "-batch", "-notext", "-config", conf(), "-name", "ca_root", "-selfsign",
                       "-keyfile", Key("root"), "-in", m_dir + "/root.csr", "-out", Root(), "-extensions",
                       "v3_root", "-startdate", "200101000000Z", "-enddate", "491231235959Z"}) &&
                  request("intermediate", "/CN=Agent Test Intermediate") &&
                  run({"openssl", "ca", "-batch", "-notext", "-config", conf(), "-name", "ca_root", "-in",
                       m_dir + "/intermediate.csr", "-out", Intermediate(), "-extensions", "v3_inter",
                       "-startdate", "200101000000Z", "-enddate", "491231235959Z"});
        for (size_t i = 0; i < kinds.size(); ++i) {
            const bool again = std::find(kinds.begin(), kinds.begin() + i, kinds[i]) != kinds.begin() + i;
            ok = ok && (again || makeKind(kinds[i]));
        }
        ok = ok && crl("ca_inter", "current", "", "") &&
             crl("ca_inter", "expired", "200101000000Z", "210101000000Z") && crl("ca_root", "root", "", "");
        if (ok && std::find(kinds.begin(), kinds.end(), "revoked") != kinds.end()) {
            ok = run({"openssl", "ca", "-batch", "-config", conf(), "-name", "ca_inter", "-revoke",
                      Cert("revoked"), "-crl_reason", "keyCompromise"}) &&
                 crl("ca_inter", "revoking", "", "");
        }
        if (ok && std::find(kinds.begin(), kinds.end(), "selfsigned") != kinds.end()) {
            ok = crl("ca_self", "self", "", "") &&
                 run({"openssl", "ca", "-batch", "-config", conf(), "-name", "ca_self", "-revoke",
                      Cert("selfsigned"), "-crl_reason", "keyCompromise"}) &&
                 crl("ca_self", "self-revoking", "", "");
        }
        if (ok) {
            std::ofstream bundle(CaBundle());
            bundle << readText(Root()) << readText(Intermediate());
        }
        return ok;
    }

    const std::string& Dir() const { return m_dir; }
    std::string Root() const { return m_dir + "/root.pem"; }
    std::string Intermediate() const { return m_dir + "/intermediate.pem"; }
    std::string CaBundle() const { return m_dir + "/ca-bundle.pem"; }
    std::string Cert(const std::string& kind) const { return m_dir + "/" + kind + ".pem"; }
    std::string Key(const std::string& kind) const { return m_dir + "/" + kind + ".key"; }
    std::string Chain(const std::string& kind) const { return m_dir + "/" + kind + "-chain.pem"; }
    std::string Crl(const std::string& kind) const { return m_dir + "/" + kind + ".crl"; }
    std::string CrlUrl(const std::string& name = "intermediate.crl") const {
        return "http://127.0.0.1:" + std::to_string(m_crlPort) + "/" + name;
    }
    // What the openssl runs printed.
    const std::string& Log() const { return m_log; }

    // Copies the root's CRL as root.crl and the intermediate's CRL of the
    // given kind as intermediate.crl into a served folder.
    bool ServeCrls(const std::string& folder, const std::string& kind) const {
        std::error_code e1, e2;
        const auto over = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(Crl("root"), folder + "/root.crl", over, e1);
        std::filesystem::copy_file(Crl(kind), folder + "/intermediate.crl", over, e2);
        return !e1 && !e2;
    }

private:
    std::string conf() const { return m_dir + "/ca.cnf"; }

    void writeConfig() const {
        const std::string dp = "crlDistributionPoints = URI:" + CrlUrl() + "\n";
        const std::string leaf =
            "basicConstraints = CA:false\nkeyUsage = critical, digitalSignature, keyEncipherment\n"
            "extendedKeyUsage = serverAuth\nsubjectKeyIdentifier = hash\n"
            "authorityKeyIdentifier = keyid\n" + dp;
        std::ofstream(conf())
            << "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = unused\n"
            << caSection("ca_root", "root", Root(), Key("root"))
            << caSection("ca_inter", "inter", Intermediate(), Key("intermediate"))
            << caSection("ca_self", "self", Cert("selfsigned"), Key("selfsigned"))
            << "[policy_any]\ncommonName = supplied\n"
            << "[v3_root]\nbasicConstraints = critical, CA:true\nkeyUsage = critical, keyCertSign, cRLSign\n"
               "subjectKeyIdentifier = hash\n"
            << "[v3_inter]\nbasicConstraints = critical, CA:true, pathlen:0\n"
               "keyUsage = critical, keyCertSign, cRLSign\nsubjectKeyIdentifier = hash\n"
               "authorityKeyIdentifier = keyid\ncrlDistributionPoints = URI:" << CrlUrl("root.crl") << "\n"
            << "[leaf_both]\n" << leaf << "subjectAltName = DNS:localhost, IP:127.0.0.1\n"
            << "[leaf_wronghost]\n" << leaf << "subjectAltName = DNS:wrong.invalid\n"
            << "[leaf_nosan]\n" << leaf
            << "[leaf_ip]\n" << leaf << "subjectAltName = IP:127.0.0.1\n"
            << "[self]\nbasicConstraints = CA:false\nsubjectAltName = DNS:localhost, IP:127.0.0.1\n"
               "extendedKeyUsage = serverAuth\n"
            << "[crl_ext]\nauthorityKeyIdentifier = keyid\n";
    }
    std::string caSection(const char* name, const char* folder, const std::string& cert,
                          const std::string& key) const {
        const std::string d = m_dir + "/" + folder;
        return std::string("[") + name + "]\ndatabase = " + d + "/index.txt\nnew_certs_dir = " + d +
               "/new\nserial = " + d + "/serial\ncrlnumber = " + d + "/crlnumber\ncertificate = " + cert +
               "\nprivate_key = " + key +
               "\ndefault_md = sha256\npolicy = policy_any\nunique_subject = no\n"
               "copy_extensions = none\ndefault_days = 3650\ndefault_crl_days = 3650\n"
               "crl_extensions = crl_ext\n";
    }

    bool run(const std::vector<std::string>& argv) {
        const ToolResultT r = runTool(argv, "", true);
        m_log += r.m_out;
        if (r.m_status != 0) m_log += "failed: " + argv[1] + " " + argv.back() + "\n";
        return r.m_status == 0;
    }
    bool makeKind(const std::string& kind) {
        struct LeafT {
            const char* kind;
            const char* subject;
            const char* ext;
            const char* from;
            const char* to;
        };
        static const LeafT c_leaves[] = {
            {"good", "/CN=localhost", "leaf_both", "200101000000Z", "491231235959Z"},
            {"expired", "/CN=localhost", "leaf_both", "200101000000Z", "210101000000Z"},
            {"notyet", "/CN=localhost", "leaf_both", "400101000000Z", "491231235959Z"},
            {"wronghost", "/CN=wrong.invalid", "leaf_wronghost", "200101000000Z", "491231235959Z"},
            {"cnonly", "/CN=localhost", "leaf_nosan", "200101000000Z", "491231235959Z"},
            {"cnip", "/CN=127.0.0.1", "leaf_nosan", "200101000000Z", "491231235959Z"},
            {"iponly", "/CN=Agent Test Address", "leaf_ip", "200101000000Z", "491231235959Z"},
            {"revoked", "/CN=localhost", "leaf_both", "200101000000Z", "491231235959Z"},
        };
        if (kind == "selfsigned") return selfSigned();
        for (const LeafT& l : c_leaves) {
            if (kind == l.kind) return leaf(kind, l.subject, l.ext, l.from, l.to);
        }
        m_log += "no certificate kind '" + kind + "'\n";
        return false;
    }
    // A new EC P-256 key (readable by all: daemons that dropped root read
    // it) and its request, in one run.
    bool request(const std::string& kind, const std::string& subject, const std::vector<std::string>& more = {}) {
        std::vector<std::string> argv = {"openssl", "req", "-new", "-config", conf(), "-newkey", "ec",
                                         "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                                         Key(kind), "-subj", subject};
        argv.insert(argv.end(), more.begin(), more.end());
        if (more.empty()) argv.insert(argv.end(), {"-out", m_dir + "/" + kind + ".csr"});
        return run(argv) && chmod(Key(kind).c_str(), 0644) == 0;
    }
    bool leaf(const std::string& kind, const std::string& subject, const std::string& ext,
              const std::string& from, const std::string& to) {
        const bool ok = request(kind, subject) &&
                        run({"openssl", "ca", "-batch", "-notext", "-config", conf(), "-name", "ca_inter",
                             "-in", m_dir + "/" + kind + ".csr", "-out", Cert(kind), "-extensions", ext,
                             "-startdate", from, "-enddate", to});
        if (ok) std::ofstream(Chain(kind)) << readText(Cert(kind)) << readText(Intermediate());
        return ok;
    }
    bool selfSigned() {
        const bool ok = request("selfsigned", "/CN=localhost",
                                {"-x509", "-days", "3650", "-extensions", "self", "-out", Cert("selfsigned")});
        if (ok) std::ofstream(Chain("selfsigned")) << readText(Cert("selfsigned"));
        return ok;
    }
    bool crl(const std::string& ca, const std::string& kind, const std::string& from, const std::string& to) {
        const std::string pem = m_dir + "/" + kind + ".crl.pem";
        std::vector<std::string> argv = {"openssl", "ca", "-batch", "-config", conf(), "-name", ca, "-gencrl",
                                         "-out", pem};
        if (!from.empty()) {
            argv.insert(argv.end(), {"-crl_lastupdate", from, "-crl_nextupdate", to});
        }
        if (!run(argv)) return false;
        const std::string der = pemToDer(readText(pem));
        if (der.empty()) {
            m_log += "no PEM block in " + pem + "\n";
            return false;
        }
        std::ofstream(Crl(kind), std::ios::binary) << der;
        return true;
    }
    // The bytes of the first PEM block of text; "" when there is none.
    static std::string pemToDer(const std::string& text) {
        const size_t begin = text.find("-----BEGIN ");
        const size_t body = begin == std::string::npos ? begin : text.find('\n', begin);
        const size_t end = body == std::string::npos ? body : text.find("-----END ", body);
        if (end == std::string::npos) return std::string();
        std::string der;
        unsigned bits = 0;
        int held = 0;
        for (size_t i = body; i < end; ++i) {
            const char c = text[i];
            const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            const char* at = c != '\0' ? std::strchr(digits, c) : nullptr;
            if (at == nullptr) continue;  // line ends and the '=' padding
            bits = ((bits << 6) | static_cast<unsigned>(at - digits)) & 0xFFFFu;
            held += 6;
            if (held >= 8) {
                held -= 8;
                der.push_back(static_cast<char>((bits >> held) & 0xFF));
            }
        }
        return der;
    }
    static std::string readText(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();  // one copy loop, not a call per byte
        return text.str();
    }

    std::string m_dir;
    int m_crlPort;
    std::string m_log;
};

}  // namespace testsupport
