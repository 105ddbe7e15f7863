// The upload demo: starts this run's servers on 127.0.0.1, fills their ports
// into the sample upload configuration, runs sxtrack, which delivers its
// inventory through the project's libkestrel, and checks the delivery.
// Prints the delivered file's path as its last line; exit 0 when every
// check held.
//
//   upload_demo MODE DIR      MODE: http, https, proxy or ftp
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/netlib/Base64.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/DaemonC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/PyFtpC.h"
#include "common/testsupport/servers/SquidC.h"
#include "common/testsupport/servers/TestCaC.h"
#include "enclib/SXEncryptionC.h"
#include "seclib/sec_Defaults.h"
#include "uploader/upllib/tests/CredentialRecords.h"

namespace {

namespace fs = std::filesystem;

const char c_user[] = "demo-agent";
const char c_password[] = "Demo-Pw-4711!";
const char c_wrongPassword[] = "not-the-password";

int s_failures = 0;

std::string readAll(const std::string& p_Path) {
    std::ifstream in(p_Path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeAll(const std::string& p_Path, const std::string& p_Text, mode_t p_Mode = 0600) {
    std::ofstream(p_Path, std::ios::binary) << p_Text;
    chmod(p_Path.c_str(), p_Mode);
}

void replaceAll(std::string& p_Text, const std::string& p_From, const std::string& p_To) {
    for (size_t at = p_Text.find(p_From); at != std::string::npos; at = p_Text.find(p_From, at + p_To.size())) {
        p_Text.replace(at, p_From.size(), p_To);
    }
}

// One line per check: what held, or what was expected and, when given,
// what was found instead.
void check(bool p_Ok, const std::string& p_What, const std::string& p_Found = std::string()) {
    std::string found = p_Found;
    while (!found.empty() && found.back() == '\n') found.pop_back();
    replaceAll(found, "\n", ", ");
    std::cout << (p_Ok ? "ok:     " : "FAILED: ") << p_What;
    if (!p_Ok && !found.empty()) std::cout << " (found: " << found << ")";
    std::cout << "\n";
    if (!p_Ok) ++s_failures;
}

size_t count(const std::string& p_Text, const std::string& p_Part) {
    size_t n = 0;
    for (size_t at = p_Text.find(p_Part); at != std::string::npos; at = p_Text.find(p_Part, at + 1)) ++n;
    return n;
}

// The stored form of a location password: AES-256 under the default
// passphrase.
std::string stored(const std::string& p_Password) {
    getOpenSSL(1)->SetLibraryPath(DEMO_TLS_DIR);
    StringC out;
    SXEncryptionC cipher(StringC(SXEncryptionC::mAES_256, StringC::CC_ASCII));
    if (cipher.Encrypt(StringC(p_Password.c_str(), StringC::CC_UTF8), &out) != 0) return "";
    return std::string(Sys8C(out).value());
}

std::string base64(const std::string& p_Text) {
    char* text = Base64::Encode(p_Text.c_str(), static_cast<int>(p_Text.size()));
    const std::string out = text;
    delete[] text;
    return out;
}

// The regular files below p_Dir, recursively.
std::vector<std::string> filesBelow(const std::string& p_Dir) {
    std::vector<std::string> out;
    std::error_code ignored;
    if (!fs::exists(p_Dir, ignored)) return out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(p_Dir, ignored)) {
        if (e.is_regular_file()) out.push_back(e.path().string());
    }
    return out;
}

// Runs sxtrack in p_Dir with the environment; keeps the command line the
// kernel shows for it.
int runSxtrack(const std::string& p_Dir, const std::map<std::string, std::string>& p_Env,
               std::string& p_Cmdline) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        if (chdir(p_Dir.c_str()) != 0) _exit(96);
        for (const auto& kv : p_Env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open((p_Dir + "/sxtrack.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        fcntl(ready[1], F_SETFD, FD_CLOEXEC);
        execl(DEMO_SXTRACK, DEMO_SXTRACK, static_cast<char*>(nullptr));
        _exit(98);
    }
    close(ready[1]);
    // The write end closes at the exec: the command line is sxtrack's then.
    char byte;
    while (read(ready[0], &byte, 1) > 0) {
    }
    close(ready[0]);
    p_Cmdline = readAll("/proc/" + std::to_string(pid) + "/cmdline");
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ModeT {
    std::string protocol = "http";
    int port = 0;
    std::string user, password, proxy, common;
    std::string root;  // where the good server keeps the delivered files
    std::vector<std::string> secrets;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: upload_demo MODE [DIR]   (MODE: http, https, proxy, ftp)\n";
        return 2;
    }
    const std::string mode = argv[1];
    const std::string dir = fs::absolute(argc == 3 ? argv[2] : "upload-demo-out").string();
    fs::create_directories(dir);

    // Location 2: an nginx whose folder is a file, so every PUT answers 500.
    testsupport::NginxC failing;
    if (!failing.Start()) {
        std::cerr << "nginx did not start\n" << failing.Log();
        return 1;
    }
    writeAll(failing.Root() + "/blocked", "a file where the folder should be", 0644);

    ModeT m;
    testsupport::NginxC web;
    testsupport::SquidC squid;
    testsupport::PyFtpC ftp;
    testsupport::NginxC crls;
    std::unique_ptr<testsupport::TestCaC> ca;
    if (mode == "http" || mode == "proxy" || mode == "https") {
        testsupport::NginxOptionsT o;
        if (mode == "https") {
            // A CA made in this run; its revocation lists served by an nginx
            // of their own.
            ca.reset(new testsupport::TestCaC(crls.Port()));
            if (!ca->Make({"good"})) {
                std::cerr << "the test CA could not be made\n" << ca->Log();
                return 1;
            }
            ca->ServeCrls(crls.Root(), "current");
            testsupport::NginxOptionsT plain;
            plain.dav = false;
            if (!crls.Start(plain)) {
                std::cerr << "nginx did not start\n" << crls.Log();
                return 1;
            }
            o.cert = ca->Chain("good");
            o.key = ca->Key("good");
            m.protocol = "https";
            m.common = "SSLCACertificateFile=" + ca->CaBundle() +
                       "\nCheckServerCertificate=True\nCheckCertificateRevocation=True\nSSLCRLPath=" + dir +
                       "/crls";
        }
        if (mode == "http" || mode == "https") {
            o.user = c_user;
            o.password = c_password;
        }
        if (!web.Start(o)) {
            std::cerr << "nginx did not start\n" << web.Log();
            return 1;
        }
        m.port = web.Port();
        m.root = web.Root();
        if (mode == "http" || mode == "https") {
            m.user = c_user;
            m.password = stored(c_password);
            m.secrets = {c_password, m.password, base64(std::string(c_user) + ":" + c_password)};
        } else {
            if (!squid.Start(c_user, c_password)) {
                std::cerr << "squid did not start\n" << squid.Log();
                return 1;
            }
            m.proxy = "http://" + std::string(c_user) + ":" + c_password + "@127.0.0.1:" +
                      std::to_string(squid.Port());
            m.secrets = {c_password, base64(std::string(c_user) + ":" + c_password)};
        }
    } else if (mode == "ftp") {
        if (!ftp.Start(c_user, c_password)) {
            std::cerr << "the FTP server did not start\n" << ftp.Log();
            return 1;
        }
        m.protocol = "ftp";
        m.port = ftp.Port();
        m.root = ftp.Root();
        // The pairs come from a credential file whose first pair is wrong.
        const std::string cred = dir + "/upload.cred";
        writeAll(cred, upltest::record(c_user, c_wrongPassword, c_sDefaultCredFileKey) +
                           upltest::record(c_user, c_password, c_sDefaultCredFileKey));
        m.common = "UploadCredFile=" + cred;
        m.secrets = {c_password, c_wrongPassword, c_sDefaultCredFileKey,
                     base64(std::string(c_user) + ":" + c_password)};
    } else {
        std::cerr << "unknown mode " << mode << "\n";
        return 2;
    }

    std::string ini = readAll(DEMO_CONFIG);
    replaceAll(ini, "@COMMON@", m.common);
    const std::string closedPort = std::to_string(testsupport::freeLoopbackPort());
    replaceAll(ini, "@CLOSED_PORT@", closedPort);
    replaceAll(ini, "@FAILING_PORT@", std::to_string(failing.Port()));
    replaceAll(ini, "@GOOD_PROTOCOL@", m.protocol);
    replaceAll(ini, "@GOOD_PORT@", std::to_string(m.port));
    replaceAll(ini, "@GOOD_USER@", m.user);
    replaceAll(ini, "@GOOD_PASSWORD@", m.password);
    replaceAll(ini, "@GOOD_PROXY@", m.proxy);
    writeAll(dir + "/config.ini", ini);
    std::string secrets;
    for (const std::string& s : m.secrets) secrets += s + "\n";
    writeAll(dir + "/secrets.txt", secrets);

    // The installation folder: lib/ holds the build's libraries.
    const std::string install = dir + "/install";
    fs::create_directories(install + "/lib");
    for (const char* lib : {DEMO_KESTREL, DEMO_PATHRANK, DEMO_TLS_DIR "/libtqmssl.so"}) {
        const std::string target = install + "/lib/" + fs::path(lib).filename().string();
        std::error_code ignored;
        fs::remove(target, ignored);
        fs::copy_file(lib, target);
        chmod(target.c_str(), 0755);
    }
    for (const char* sub : {"upload", "inventory", "log", "tmp"}) {
        std::error_code ignored;
        fs::remove_all(dir + "/" + sub, ignored);
        fs::create_directories(dir + "/" + sub);
    }
    // sxtrack's trace profile: every class tree on.
    std::string profile;
    for (const char* root : {"Communication", "Configuring", "Encoding", "Error", "Layout", "Packages",
                             "Tracker", "Views"}) {
        profile += std::string("+") + root + "\n";
    }
    writeAll(dir + "/sxtrack.trace", profile + "filename=" + dir + "/profile.trc\n");
    const std::map<std::string, std::string> env = {
        {"CORVANECONFIGINI", dir + "/config.ini"}, {"CORVANEDATADIR", dir},
        {"CORVANEINSTALLDIR", install},            {"SXTRACE", "A-z"},
        {"SXTRACEFILE", dir + "/kit.trc"},         {"SXTRKTRACE", "A-z"}};
    std::string cmdline;
    const int status = runSxtrack(dir, env, cmdline);
    writeAll(dir + "/cmdline.txt", cmdline);

    const std::string log = readAll(dir + "/log/tracker.log");
    check(status == 0, "sxtrack exited with 0",
          "exit status " + std::to_string(status) + ", see " + dir + "/sxtrack.out and " + dir + "/log");
    if (!fs::exists(dir + "/log/tracker.log")) {
        std::cout << "note:   no log in " << dir << "/log: sxtrack writes its log only in a folder whose "
                  << "path nobody but root or the running user can change (see " << dir
                  << "/sxtrack.out); give a folder of your own\n";
    }
    const std::string connecting = "Connecting to upload location '";
    const size_t closedAt = log.find(connecting + "http://127.0.0.1:" + closedPort + "/upload");
    const size_t failingAt = log.find(connecting + "http://127.0.0.1:" + std::to_string(failing.Port()) + "/blocked");
    const size_t goodAt = log.find("127.0.0.1:" + std::to_string(m.port) + "/upload", failingAt);
    // Every credential pair is tried at every location.
    const size_t attempts = 3 * (mode == "ftp" ? 2 : 1);
    const size_t connections = count(log, "Connecting to upload location");
    check(connections == attempts, std::to_string(attempts) + " connections logged", std::to_string(connections));
    check(closedAt != std::string::npos && failingAt != std::string::npos && goodAt != std::string::npos &&
              closedAt < failingAt && failingAt < goodAt,
          "in priority order: the closed port, the failing server, the good server");
    check(count(log, "ERROR: ") >= 2, "error summaries for the first two",
          std::to_string(count(log, "ERROR: ")) + " error lines");
    check(count(log, "Upload successful") == 1, "\"Upload successful\" once",
          std::to_string(count(log, "Upload successful")) + " times");

    const std::vector<std::string> delivered = filesBelow(m.root + "/upload");
    check(delivered.size() == 1, "one file delivered", std::to_string(delivered.size()) + " files");
    const std::vector<std::string> inventories = filesBelow(dir + "/inventory");
    // The server's folder goes with the server: the delivered file is kept
    // in DIR/delivered.
    std::string path;
    if (!delivered.empty()) {
        fs::create_directories(dir + "/delivered");
        path = dir + "/delivered/" + fs::path(delivered.front()).filename().string();
        std::error_code ignored;
        fs::remove(path, ignored);
        fs::copy_file(delivered.front(), path);
        check(testsupport::runTool({"gzip", "-t", path}).m_status == 0, "gzip -t passes");
        const std::string plain = testsupport::runTool({"zcat", path}).m_out;
        bool same = false;
        for (const std::string& i : inventories) same = same || readAll(i) == plain;
        check(same, "its content is the inventory in " + dir + "/inventory");
    }
    // Nothing waits: the order the copies were made in is the agent's own
    // record, not a copy.
    std::vector<std::string> waiting;
    for (const std::string& file : filesBelow(dir + "/upload")) {
        if (fs::path(file).filename() != ".copy-order") waiting.push_back(file);
    }
    check(waiting.empty(), "no copy waits in the upload folder",
          waiting.empty() ? std::string() : std::to_string(waiting.size()) + " files, " + waiting.front());
    const testsupport::ToolResultT leak = testsupport::runTool(
        {"grep", "-rlF", "-f", dir + "/secrets.txt", dir + "/log", dir + "/kit.trc", dir + "/profile.trc",
         dir + "/cmdline.txt", dir + "/sxtrack.out"});
    check(leak.m_out.empty(), "no secret in the log, the traces or the command line", leak.m_out);
    std::cout << (s_failures == 0 ? "delivered:\n" : "NOT delivered as expected:\n") << path << "\n";
    return s_failures == 0 ? 0 : 1;
}
