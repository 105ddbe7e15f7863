// netlib_transfer: drives the transfer library's directories from the
// command line, for tests and benchmarks.
//
//   netlib_transfer [options] put FILE... URL   files into the directory URL
//   netlib_transfer [options] get URL FILE
//   netlib_transfer [options] ls|mkdir|rmdir|rm|isdir URL
//   netlib_transfer [options] mv URL NAME      rename within URL's directory
//   netlib_transfer speed HOST                 link speed by ICMP echo (bits/s)
//
// Options: --auth-file F and --proxy-auth-file F (a "user:password" line;
// credentials never come from the command line), --trace F (every trace
// class of the library into F), --timeout-wait N (the idle time-out in
// seconds, 30 without it), --check-folder (put: the folder is tested
// before each file, as the agent's upload does). Proxy and TLS settings come from the
// environment through the default network interface. Exit 0 on success,
// else 1 with each new error-buffer entry on standard error as
// "0x%08X text"; the library's warnings and the words of its failures go
// to standard error as "warning: text" and "failure: text". Plain paths and file URLs go through the local directory,
// http and https URLs through WebDAV (file names escaped into the URL), ftp
// URLs through the FTP directory.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/error/api/Error.h"
#include "common/file/FileNameC.h"
#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/FTPDirC.h"
#include "common/netlib/HTTPBasicAuthC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/LocalDirC.h"
#include "common/netlib/NetAvailabilityC.h"
#include "common/netlib/NetIfC.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"
#include "common/string/api/Sys8C.h"
#include "common/tracing/api/TracerI.h"

namespace {

struct OptionsT {
    std::string auth_file;
    std::string proxy_auth_file;
    std::string trace_file;
    std::string timeout_wait;
    bool check_folder = false;
    std::vector<std::string> args;
};

// The registry's window on preferences with the time-out of the command line.
class DriverIfC : public NetIfC {
public:
    explicit DriverIfC(StreamTimeT p_Seconds) : NetIfC(false), m_seconds(p_Seconds) {}
    StreamTimeT Timeout() override { return m_seconds; }

private:
    StreamTimeT m_seconds;
};

int usage() {
    fprintf(stderr,
            "usage: netlib_transfer [--auth-file F] [--proxy-auth-file F] [--trace F] [--timeout-wait N]\n"
            "       [--check-folder]\n"
            "       put FILE... URL | get URL FILE | ls URL | mkdir URL | rmdir URL |\n"
            "       rm URL | mv URL NAME | isdir URL | speed HOST\n");
    return 1;
}

bool parse(int argc, char** argv, OptionsT& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string* value = a == "--auth-file"         ? &o.auth_file
                             : a == "--proxy-auth-file" ? &o.proxy_auth_file
                             : a == "--trace"           ? &o.trace_file
                             : a == "--timeout-wait"    ? &o.timeout_wait
                                                        : nullptr;
        if (a == "--check-folder") {
            o.check_folder = true;
        } else if (value != nullptr) {
            if (++i >= argc) return false;
            *value = argv[i];
        } else {
            o.args.push_back(a);
        }
    }
    return !o.args.empty();
}

// Switches every class of the library on, into file, through a profile
// that is removed once the tracer has read it.
void startTrace(const std::string& file) {
    char profile[] = "/tmp/netlib_transfer_XXXXXX";
    const int fd = mkstemp(profile);
    if (fd < 0) return;
    close(fd);
    std::ofstream(profile) << "+Communication/Network/Library\nmax_detail = 20\nflush_freq = 0\n"
                           << "filename = " << file << "\n";
    getTracer(2)->registerTask("netlib_transfer", profile, nullptr);
    unlink(profile);
}

// The path a directory works on: a local path for plain paths and file
// URLs, the URL's path for http and https, the names an FTP server takes
// for ftp (the URL's path decoded once); empty for other schemes.
std::string targetPath(const std::string& url, bool* web, ErrorT* error) {
    *web = false;
    if (url.find("://") == std::string::npos) return url;
    URLC u(url.c_str(), nullptr);
    if (strcmp(u.Protocol(), "http") == 0 || strcmp(u.Protocol(), "https") == 0) {
        *web = true;
        return *u.File() != '\0' ? u.File() : "/";
    }
    if (strcmp(u.Protocol(), "ftp") == 0) {
        std::unique_ptr<char[]> names(URLC::URLUnEscape(u.File()));
        return names ? std::string(names.get()) : std::string();
    }
    if (strcmp(u.Protocol(), "file") != 0) {
        *error = c_errNetUnsupported;
        return std::string();
    }
    std::unique_ptr<char[]> native(u.ToNative());
    return native ? std::string(native.get()) : std::string();
}

// "user:password" from the first line of file; false when unreadable.
bool readLogin(const std::string& file, std::string& user, std::string& password) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) return false;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    user = line.substr(0, colon);
    password = line.substr(colon + 1);
    return true;
}

// Answers a proxy's Basic challenge once per proxy.
class ProxyLoginC : public AuthoriserC {
public:
    ProxyLoginC(const std::string& user, const std::string& password) : m_user(user), m_password(password) {}
    CredentialC* GetCredentials(CredTypeT, AuthDomainC* domain, ErrorT* error, CredentialC* previous) override {
        const bool refused = previous != nullptr;
        delete previous;
        if (domain == nullptr || domain->AuthType() != AuthWWW_Proxy) return nullptr;
        if (refused) {
            *error = c_errNetCredentialsRefused;
            return nullptr;
        }
        return new BasicCredentialC(domain, m_user.c_str(), m_password.c_str());
    }
    BooleanT SupportCredType(CredTypeT type) override { return type == CRED_UserPass; }

private:
    std::string m_user;
    std::string m_password;
};

struct PrintSink : FileListSinkI {
    ActionT addFile(FileNameC* name) override { return print(name, ""); }
    ActionT addDir(FileNameC* name) override { return print(name, "/"); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT print(FileNameC* name, const char* suffix) {
        const Sys8C text(name->getPath());
        printf("%s%s\n", static_cast<const char*>(text), suffix);
        delete name;
        return Prune;
    }
};

ErrorT run(const std::vector<std::string>& a, const OptionsT& o) {
    const std::string& cmd = a[0];
    const size_t n = a.size();
    if (cmd == "speed" && n == 2) {
        printf("%llu\n", static_cast<unsigned long long>(
                             NetAvailabilityC::ConnectionSpeed(a[1].c_str(), 1)));
        return 0;
    }
    if ((cmd == "put" && n < 3) || (cmd == "get" && n != 3) || (cmd == "mv" && n != 3) ||
        (cmd != "put" && cmd != "get" && cmd != "mv" && n != 2)) {
        return c_errBadArgument;
    }
    const std::string& target = cmd == "put" ? a[n - 1] : a[1];
    ErrorT error = 0;
    bool web = false;
    const std::string path = targetPath(target, &web, &error);
    if (error != 0) {
        return NetDirC::LodgeError(error, "\x01\x01" "e\x01" "Unsupported location %1$s",
                                   ArgListC() << target.c_str());
    }
    NetParamC param;
    std::string user, password;
    if (!o.auth_file.empty() && readLogin(o.auth_file, user, password)) {
        param.AddAuthoriser(new HTTPBasicAuthC(user.c_str(), password.c_str()), ITEM_DELETABLE);
    }
    if (!o.proxy_auth_file.empty() && readLogin(o.proxy_auth_file, user, password)) {
        param.AddAuthoriser(new ProxyLoginC(user, password), ITEM_DELETABLE);
    }
    std::unique_ptr<NetDirC> made;
    if (target.rfind("ftp://", 0) == 0) {
        made.reset(new FTPDirC(target.c_str(), &param));
    } else if (web) {
        made.reset(new HTTPDirC(target.c_str(), &param));
    } else {
        made.reset(new LocalDirC(target.find("://") != std::string::npos ? target.c_str() : "file:///"));
    }
    NetDirC& dir = *made;
    if (dir.ErrorCode() != 0) return NetDirC::LodgeError(dir.ErrorCode(), nullptr);
    if (dir.Open() != 0) return dir.ErrorCode() != 0 ? dir.ErrorCode() : c_errBadArgument;
    if (cmd == "put") {
        for (size_t i = 1; i + 1 < n; ++i) {
            std::unique_ptr<char[]> base(NetDirC::BaseName(a[i].c_str()));
            if (web) base.reset(URLC::URLEscape(base.get()));
            std::unique_ptr<char[]> dest(NetDirC::ComposeName(path.c_str(), base.get()));
            const ErrorT r = o.check_folder ? dir.IsDir(path.c_str()) : 0;
            if (r != 0) return r;
            const ErrorT copied = dir.CopyFile(a[i].c_str(), dest.get());
            if (copied != 0) return copied;
        }
        return 0;
    }
    if (cmd == "get") return dir.RetrieveFile(path.c_str(), a[2].c_str());
    if (cmd == "ls") {
        PrintSink sink;
        return dir.ListDir(path.c_str(), &sink);
    }
    if (cmd == "mkdir") return dir.MakeDir(path.c_str());
    if (cmd == "rmdir") return dir.RemoveDir(path.c_str(), false);
    if (cmd == "rm") return dir.RemoveFile(path.c_str(), false);
    if (cmd == "isdir") return dir.IsDir(path.c_str());
    if (cmd == "mv") {
        std::unique_ptr<char[]> parent(NetDirC::DirName(LocalDirC::ToLocal(path.c_str()).c_str()));
        std::unique_ptr<char[]> dest(NetDirC::ComposeName(parent.get(), a[2].c_str()));
        return dir.RenameFile(path.c_str(), dest.get(), false);
    }
    return c_errBadArgument;
}

void printWarning(NetNoteKindT kind, const std::string& text) {
    const char* kindName = kind == NetNoteWarning || kind == NetNoteShown ? "warning"
                           : kind == NetNoteFailure ? "failure"
                                                    : "note";
    fprintf(stderr, "%s: %s\n", kindName, text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    OptionsT o;
    if (!parse(argc, argv, o)) return usage();
    NetSetWarningSink(&printWarning);
    if (!o.trace_file.empty()) startTrace(o.trace_file);
    const long seconds = std::atol(o.timeout_wait.c_str());
    if (!o.timeout_wait.empty() && seconds <= 0) return usage();
    DriverIfC netif(static_cast<StreamTimeT>(seconds));
    StreamRegistryC::Initialise(250, seconds > 0 ? &netif : nullptr);
    ErrBufI* buf = getErrBuf(2);
    const size_t before = buf->count();
    ErrorT r = run(o.args, o);
    // Connections kept for reuse close before the registry ends.
    delete HTTPC::PersistentConnectionsWeakRef();
    delete URLProxyC::SettingsWeakRef();
    for (size_t i = before; i < buf->count(); ++i) {
        const ErrEntryI* e = buf->get(i);
        const Sys8C text(e->message());
        fprintf(stderr, "0x%08X %s\n", static_cast<unsigned>(e->error()),
                static_cast<const char*>(text));
    }
    if (r != 0 && buf->count() == before) {
        fprintf(stderr, "0x%08X %s\n", static_cast<unsigned>(r),
                r == c_errBadArgument ? "bad arguments" : "failed");
    }
    StreamRegistryC::Terminate();
    return r == 0 ? 0 : 1;
}
