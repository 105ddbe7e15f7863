// The revocation-list folder ("SSLCRLPath"): made and judged like the
// other folders the run writes in, and read only through descriptors. A
// list is taken from it only when it is a regular file of root or the
// running user with one name, opened without following a link or waiting
// on a pipe, and loaded through that descriptor, never again by name.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/file/PathTrust.h"
#include "common/file/PathTrustWalk.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/OpenSSLCalls.h"
#include "common/netlib/OpenSSLContext.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TlsTrace.h"

namespace {

// "%08x.rN": the names the lists of an issuer hash go by.
bool listName(const char* name) {
    size_t i = 0;
    for (; i < 8; ++i) {
        if (!isxdigit(static_cast<unsigned char>(name[i]))) return false;
    }
    if (name[i] != '.' || name[i + 1] != 'r' || name[i + 2] == '\0') return false;
    for (i += 2; name[i] != '\0'; ++i) {
        if (!isdigit(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

// Why the opened entry may not be read as a list, or nothing.
std::string listProblem(const struct stat& st, long long max_bytes) {
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    const std::string owner = PathTrustOwnerProblem(st);
    if (!owner.empty()) return owner;
    if (st.st_nlink != 1) return "has " + std::to_string(st.st_nlink) + " names";
    if (max_bytes > 0 && st.st_size > max_bytes) return "is larger than SSLCRLMaxSize";
    return std::string();
}

void refused(const TlsContextT& c, const std::string& name, const std::string& why) {
    NetWarning("The revocation list '" + c.m_crlPath + "/" + name + "' is not used: it " + why);
}

}  // namespace

void TlsOpenListFolder(TlsContextT& c) {
    const std::string path = TlsSetting("SSLCRLPath", "");
    c.m_crlPath.clear();
    if (path.empty()) return;
    const std::string problem = PathTrustMakeFolder(path, false, 0755).m_Problem;
    const int fd = problem.empty() ? open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd < 0) {
        const std::string why = problem.empty() ? std::string(strerror(errno)) : problem;
        c.m_crlRefused = "the SSLCRLPath folder '" + path + "' is not used (" + why + ")";
        NetWarning("The revocation-list folder (SSLCRLPath) '" + path + "' is not used: " + why);
        return;
    }
    c.m_crlPath = path;
    c.m_crlFolder = fd;
}

bool TlsLoadList(TlsContextT& c, const std::string& name) {
    if (c.m_crlFolder < 0 || c.m_crlFiles == nullptr) return false;
    const int fd = openat(c.m_crlFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) refused(c, name, "is a symbolic link");
        return false;
    }
    struct stat st;
    const std::string why = fstat(fd, &st) != 0 ? std::string(strerror(errno)) : listProblem(st, c.m_crlMaxBytes);
    bool loaded = false;
    if (why.empty()) {
        // The file look-up reads by name: the name of this descriptor.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        loaded = ossl::X509_load_crl_file(c.m_crlFiles, self.c_str(), ossl::c_filetypeAsn1) > 0;
    } else {
        refused(c, name, why);
    }
    close(fd);
    if (TrcNetlibDetailSSL()) {
        StreamRegistryC::TraceOutput("OpenSSLStreamC: revocation list %s %s\n", name.c_str(),
                                     loaded ? "loaded" : "not loaded");
    }
    return loaded;
}

void TlsLoadFolderLists(TlsContextT& c) {
    if (c.m_crlFolder < 0) return;
    const int again = openat(c.m_crlFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = again >= 0 ? fdopendir(again) : nullptr;
    if (d == nullptr) {
        if (again >= 0) close(again);
        return;
    }
    while (const dirent* e = readdir(d)) {
        if (listName(e->d_name)) TlsLoadList(c, e->d_name);
    }
    closedir(d);
}

void TlsRemoveList(const TlsContextT& c, const std::string& name) {
    struct stat st;
    if (c.m_crlFolder < 0 || fstatat(c.m_crlFolder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    // Only a list the run could have read; anything else stays where it is
    // (a download replaces it by a rename).
    if (!listProblem(st, 0).empty()) return;
    if (unlinkat(c.m_crlFolder, name.c_str(), 0) == 0 && TrcNetlibDetailSSL()) {
        StreamRegistryC::TraceOutput("OpenSSLStreamC: removed revocation list %s\n", name.c_str());
    }
}

std::string TlsListName(unsigned long hash) {
    char name[16];
    snprintf(name, sizeof name, "%08lx.r0", hash & 0xFFFFFFFFUL);
    return name;
}
