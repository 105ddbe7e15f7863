#include "common/osilib/SystemInfoC.h"

#include <locale.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/isolib/IsoDateTimeC.h"
#include "common/osilib/OsiTrace.h"
#include "common/string/api/Sys8C.h"

namespace {

constexpr size_t c_hostNameRoom = 1024;
constexpr size_t c_userBufferStep = 256;
constexpr size_t c_userBufferLimit = 1024 * 1024;
const char* const c_class = "SystemInfoC::";

StringC unknown() { return StringC("<unknown>", StringC::CC_ASCII); }

StringC& keptMachineName() {
    static StringC s_name;
    return s_name;
}

StringC& keptHostName() {
    static StringC s_name;
    return s_name;
}

StringC& keptUserName() {
    static StringC s_name;
    return s_name;
}

// The entry and success lines of one query at sub-level level of I.
class QueryTraceC {
public:
    QueryTraceC(const char* name, int level) : m_name(name), m_level(level) {
        if (OsiTraceOn('I', m_level)) {
            OsiTraceOut("%s%s(", c_class, m_name);
            OsiTraceOut(") [%s]\n", "static");
        }
    }
    void success(const char* what) {
        if (OsiTraceOn('I', m_level)) {
            OsiTraceOut("%s%s() [%s] := ", c_class, m_name, "OK");
            OsiTraceOut(" (%s)\n", what);
        }
    }

private:
    const char* m_name;
    int m_level;
};

// gethostname into text; false when it fails.
bool machineName(StringC& text) {
    char buffer[c_hostNameRoom];
    if (gethostname(buffer, sizeof buffer) != 0) {
        return false;
    }
    buffer[sizeof buffer - 1] = '\0';
    text = StringC(buffer, StringC::CC_SYS8);
    return true;
}

// The first address of name (IPv4 first, as the old resolver gave it);
// false when the name service knows none.
bool firstAddress(const char* name, sockaddr_storage& address, socklen_t& length) {
    for (int family : {AF_INET, AF_INET6}) {
        addrinfo hints = {};
        hints.ai_family = family;
        addrinfo* found = nullptr;
        if (getaddrinfo(name, nullptr, &hints, &found) == 0 && found != nullptr) {
            length = found->ai_addrlen;
            std::memcpy(&address, found->ai_addr, found->ai_addrlen);
            freeaddrinfo(found);
            return true;
        }
    }
    return false;
}

StringC lookUpHostName(const StringC& machine) {
    const Sys8C name(machine);
    sockaddr_storage address;
    socklen_t length = 0;
    if (!firstAddress(name.value(), address, length)) {
        return machine;
    }
    char official[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, official, sizeof official,
                    nullptr, 0, NI_NAMEREQD) != 0) {
        return machine;
    }
    return official[0] != '\0' ? StringC(official, StringC::CC_SYS8) : unknown();
}

}  // namespace

StringC SystemInfoC::MachineName() {
    QueryTraceC trace("MachineName", 0);
    StringC& kept = keptMachineName();
    if (kept.isEmpty()) {
        StringC name;
        if (!machineName(name)) {
            return unknown();
        }
        kept = name;
    }
    trace.success("Found the machine name.");
    return kept;
}

StringC SystemInfoC::HostName() {
    QueryTraceC trace("HostName", 0);
    StringC& kept = keptHostName();
    if (kept.isEmpty()) {
        if (OsiTraceOn('I', 0)) {
            OsiTraceOut("%s%s(): Looking up the local host name. [", c_class, "HostName");
        }
        StringC machine;
        if (!machineName(machine)) {
            machine = MachineName();
        }
        kept = lookUpHostName(machine);
        if (OsiTraceOn('I', 0)) {
            OsiTraceOut("]\n");
        }
    }
    trace.success("Found the hostname.");
    return kept;
}

StringC SystemInfoC::UserName() {
    QueryTraceC trace("UserName", 0);
    StringC& kept = keptUserName();
    if (!kept.isEmpty()) {
        return kept;
    }
    std::vector<char> buffer(c_userBufferStep);
    passwd entry;
    passwd* found = nullptr;
    int rc;
    while ((rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < c_userBufferLimit) {
        buffer.resize(buffer.size() + c_userBufferStep);
    }
    if (rc != 0 || found == nullptr || found->pw_name == nullptr) {
        return unknown();
    }
    kept = StringC(found->pw_name, StringC::CC_SYS8);
    return kept;
}

StringC SystemInfoC::LocalDateTime() {
    QueryTraceC trace("LocalDateTime", 1);
    IsoDateTimeC now;
    now.SetCurrent(IsoTimeC::Local, 0);
    // The environment's locale for this thread only, for the one call.
    locale_t fromEnvironment = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    locale_t previous = fromEnvironment != static_cast<locale_t>(0) ? uselocale(fromEnvironment)
                                                                    : static_cast<locale_t>(0);
    StringC text = now.FormatTime(StringC("%c", StringC::CC_ASCII));
    if (fromEnvironment != static_cast<locale_t>(0)) {
        uselocale(previous);
        freelocale(fromEnvironment);
    }
    trace.success("Got current time.");
    return text;
}
