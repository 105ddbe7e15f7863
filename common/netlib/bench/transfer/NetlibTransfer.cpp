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
// class of the library into F). Proxy and TLS settings come from the
// environment through the default network interface. Exit 0 on success,
// else 1 with each new error-buffer entry on standard error as
// "0x%08X text". Plain paths, file and ftp URLs are served here.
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
#include "common/netlib/FTPDirC.h"
#include "common/netlib/LocalDirC.h"
#include "common/netlib/NetAvailabilityC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "common/string/api/Sys8C.h"
#include "common/tracing/api/TracerI.h"

namespace {

struct OptionsT {
    std::string auth_file;
    std::string proxy_auth_file;
    std::string trace_file;
    std::vector<std::string> args;
};

int usage() {
    fprintf(stderr,
            "usage: netlib_transfer [--auth-file F] [--proxy-auth-file F] [--trace F]\n"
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
                                                        : nullptr;
        if (value != nullptr) {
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

// The local path of a file URL or a plain path, the path of an ftp URL;
// empty for other schemes.
std::string localPath(const std::string& url, ErrorT* error) {
    if (url.find("://") == std::string::npos) return url;
    URLC u(url.c_str(), nullptr);
    if (strcmp(u.Protocol(), "ftp") == 0) return u.File();
    if (strcmp(u.Protocol(), "file") != 0) {
        *error = c_errNetUnsupported;
        return std::string();
    }
    std::unique_ptr<char[]> native(u.ToNative());
    return native ? std::string(native.get()) : std::string();
}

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

ErrorT run(const std::vector<std::string>& a) {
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
    const std::string path = localPath(target, &error);
    if (error != 0) {
        return NetDirC::LodgeError(error, "\x01\x01" "e\x01" "Unsupported location %1$s",
                                   ArgListC() << target.c_str());
    }
    NetParamC param;
    std::unique_ptr<NetDirC> made;
    if (target.rfind("ftp://", 0) == 0) {
        made.reset(new FTPDirC(target.c_str(), &param));
    } else {
        made.reset(new LocalDirC(target.find("://") != std::string::npos ? target.c_str() : "file:///"));
    }
    NetDirC& dir = *made;
    if (dir.ErrorCode() != 0) return dir.ErrorCode();
    if (dir.Open() != 0) return dir.ErrorCode() != 0 ? dir.ErrorCode() : c_errBadArgument;
    if (cmd == "put") {
        for (size_t i = 1; i + 1 < n; ++i) {
            std::unique_ptr<char[]> base(NetDirC::BaseName(a[i].c_str()));
            std::unique_ptr<char[]> dest(NetDirC::ComposeName(path.c_str(), base.get()));
            const ErrorT r = dir.CopyFile(a[i].c_str(), dest.get());
            if (r != 0) return r;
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

}  // namespace

int main(int argc, char** argv) {
    OptionsT o;
    if (!parse(argc, argv, o)) return usage();
    if (!o.trace_file.empty()) startTrace(o.trace_file);
    StreamRegistryC::Initialise(250, nullptr);
    ErrBufI* buf = getErrBuf(2);
    const size_t before = buf->count();
    const ErrorT r = run(o.args);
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
