#include "common/netlib/URLC.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cmnlib/CombineURL.h"
#include "common/netlib/InetAddressC.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

struct ProtocolPortT {
    const char* scheme;
    PortT port;
};

// Searched in this order. telnet and imap carry 22 and 220 on purpose.
const ProtocolPortT Protocols[] = {
    {"http", 80},   {"file", 0},   {"ftp", 21},    {"https", 443}, {"telnet", 22},
    {"mailto", 25}, {"tftp", 69},  {"gopher", 70}, {"finger", 79}, {"pop3", 110},
    {"news", 119},  {"imap", 220}, {"ldap", 389},
};

const char c_invalidPort[] = "Invalid port";

char* copyOf(const char* s, size_t n) {
    char* c = new char[n + 1];
    memcpy(c, s, n);
    c[n] = '\0';
    return c;
}

char* copyOf(const char* s) { return s != nullptr ? copyOf(s, strlen(s)) : nullptr; }

void replace(char*& member, char* value) {
    delete[] member;
    member = value;
}

PortT portOf(const char* scheme) {
    for (const ProtocolPortT& p : Protocols) {
        if (strcasecmp(p.scheme, scheme) == 0) return p.port;
    }
    return 0;
}

bool schemeIs(const char* protocol, const char* name) {
    return protocol != nullptr && strcasecmp(protocol, name) == 0;
}

}  // namespace

URLC::URLC()
    : protocol(nullptr),
      username(nullptr),
      password(nullptr),
      host(nullptr),
      port(0),
      file(nullptr),
      ref(nullptr),
      error(nullptr),
      host_addr(nullptr) {}

URLC::URLC(const char* aurl, const char* context) : URLC() { FromString(aurl, context); }

URLC::URLC(const URLC& other)
    : protocol(copyOf(other.protocol)),
      username(copyOf(other.username)),
      password(copyOf(other.password)),
      host(copyOf(other.host)),
      port(other.port),
      file(copyOf(other.file)),
      ref(copyOf(other.ref)),
      error(other.error),
      host_addr(nullptr) {}

URLC::~URLC() { clearParts(); }

void URLC::clearParts() {
    dropHostAddr();
    replace(protocol, nullptr);
    replace(username, nullptr);
    replace(password, nullptr);
    replace(host, nullptr);
    replace(file, nullptr);
    replace(ref, nullptr);
    port = 0;
}

// The authority runs from p to the next '/': user information up to its
// last '@' (user name and password split at the first ':', each decoded),
// then the host
// and, after the last ':', the port. Returns the end of the authority.
const char* URLC::parseAuthority(const char* p) {
    const char* end = p + strcspn(p, "/");
    const char* at = nullptr;
    for (const char* q = p; q < end; ++q) {
        if (*q == '@') at = q;
    }
    const char* hostStart = p;
    if (at != nullptr) {
        const char* colon = static_cast<const char*>(memchr(p, ':', static_cast<size_t>(at - p)));
        if (colon != nullptr) {
            username = DecodeUserInfo(p, static_cast<size_t>(colon - p));
            password = DecodeUserInfo(colon + 1, static_cast<size_t>(at - colon - 1));
        } else {
            username = DecodeUserInfo(p, static_cast<size_t>(at - p));
        }
        hostStart = at + 1;
    }
    const char* colon = nullptr;
    for (const char* q = hostStart; q < end; ++q) {
        if (*q == ':') colon = q;
    }
    const char* hostEnd = colon != nullptr ? colon : end;
    if (colon != nullptr) {
        // atoi semantics (letters give 0), but a value that does not fit a
        // port is refused rather than cut to its low 16 bits.
        const std::string digits(colon + 1, end);
        const long value = strtol(digits.c_str(), nullptr, 10);
        if (value < 0 || value > 65535) {
            port = 0;
            error = c_invalidPort;
        } else {
            port = static_cast<PortT>(value);
        }
    }
    if (hostEnd > hostStart) host = copyOf(hostStart, static_cast<size_t>(hostEnd - hostStart));
    return end;
}

void URLC::FromString(const char* aurl, const char* context) {
    if (aurl == nullptr || *aurl == '\0') return;
    if (strncasecmp(aurl, "url:", 4) == 0) aurl += 4;
    char* text = CombineURL(aurl, context, true);
    if (text == nullptr || *text == '\0') {
        delete[] text;
        return;
    }
    clearParts();
    error = nullptr;

    const char* p = text;
    const char* first = strpbrk(p, "/:");
    bool authority = false;
    if (first != nullptr && *first == ':' && first != p) {
        protocol = copyOf(p, static_cast<size_t>(first - p));
        for (char* c = protocol; *c != '\0'; ++c) *c = static_cast<char>(tolower(*c));
        port = StandardPort();
        p = first + 1;
        authority = p[0] == '/' && p[1] == '/';
        if (authority) p += 2;
    } else {
        if (*p == ':') ++p;
        const bool rooted = p[0] == '/' && p[1] != '/';
        protocol = copyOf(rooted ? "file" : "http");
        port = rooted ? 0 : 80;
        authority = !rooted;
        if (p[0] == '/' && p[1] == '/') p += 2;
    }
    if (authority) p = parseAuthority(p);
    if (host == nullptr) host = copyOf("");

    if (const char* hash = strchr(p, '#')) {
        ref = copyOf(hash + 1);
        std::string rest(p, hash);
        file = copyOf((rest.empty() || rest[0] != '/' ? "/" + rest : rest).c_str());
    } else {
        const std::string rest(p);
        file = copyOf((rest.empty() || rest[0] != '/' ? "/" + rest : rest).c_str());
    }
    delete[] text;
}

char* URLC::FullURL(BooleanT l_showPasswd) const { return Compose(true, l_showPasswd); }

char* URLC::WireURL() const { return Compose(false, false); }

char* URLC::Compose(bool p_User, bool l_showPasswd) const {
    if (protocol == nullptr || host == nullptr || file == nullptr) return nullptr;
    std::string s(protocol);
    s += "://";
    if (p_User && username != nullptr) {
        s += EscapeUserInfo(username);
        if (l_showPasswd && password != nullptr) {
            s += ':';
            s += EscapeUserInfo(password);
        }
        s += '@';
    }
    s += host;
    if (*host != '\0' && port != StandardPort()) s += ":" + std::to_string(port);
    if (*file != '/') s += '/';
    s += file;
    if (ref != nullptr) {
        s += '#';
        s += ref;
    }
    return copyOf(s.c_str(), s.size());
}

PortT URLC::StandardPort() const {
    if (protocol == nullptr) {
        StreamRegistryC::TraceOutput("No protocol\n");
        return 0;
    }
    return portOf(protocol);
}

BooleanT URLC::ProtocolSupported() const {
    return schemeIs(protocol, "file") || schemeIs(protocol, "http") || schemeIs(protocol, "ftp") ||
           schemeIs(protocol, "https");
}

BooleanT URLC::IsUNC() const {
    return schemeIs(protocol, "file") && file != nullptr && file[0] == '/' && file[1] == '/';
}

void URLC::dropHostAddr() {
    delete host_addr;
    host_addr = nullptr;
}

InetAddressC* URLC::HostAddr() {
    if (host_addr == nullptr) host_addr = new InetAddressC(host, true);
    return host_addr;
}

BooleanT URLC::IsValidURL(const char* p_InURL) {
    if (p_InURL == nullptr || strstr(p_InURL, ":/") == nullptr) return false;
    if (strncasecmp(p_InURL, "file:/", 6) == 0) return true;
    const URLC url(p_InURL, nullptr);
    return url.error == nullptr && url.StandardPort() != 0 && *url.Host() != '\0';
}
