// Construction, the cache and the synchronous look-ups of InetAddressC.
#include "common/netlib/InetAddressC.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cmnlib/CmnSys.h"
#include "common/cmnlib/StrCase.h"
#include "common/hshlib/HashKeyOffset.h"
#include "common/netlib/InetAddrHashTblC.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/StreamRegistryC.h"

InetAddrHashTblC* InetAddressC::hash_table = nullptr;
InetSystemCallsT InetAddressC::s_system = {GetTimeOfDay, gethostbyname, gethostbyaddr, gethostbyname2};

namespace {

const time_t c_cacheSeconds = 3600;

const char* orNull(const char* s) { return s != nullptr ? s : "<null>"; }

char* copyText(const char* s) {
    if (s == nullptr) return nullptr;
    const size_t n = strlen(s) + 1;
    char* c = new char[n];
    memcpy(c, s, n);
    return c;
}

InetAddrT addressOfText(const char* dotted) {
    return static_cast<InetAddrT>(static_cast<U32BitT>(inet_addr(dotted)));
}

// The position of host_name relative to the element part, which is where
// the table finds the key.
constexpr size_t c_keyOffset = HT_KEY_OFFSET(InetAddressC, host_name);

}  // namespace

InetAddressC::InetAddressC(const char* host, BooleanT p_oneway)
    : HashElementC(nullptr), EventStreamC(nullptr) {
    Init(host);
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddressC::InetAddressC(\"%s\") @ %p\n", orNull(host),
                                     static_cast<void*>(this));
    }
    lookUp(host, p_oneway, false);
}

InetAddressC::InetAddressC(const InetAddressC& tocopy)
    : HashElementC(nullptr), EventStreamC(nullptr) {
    Init(nullptr);
    copyFrom(tocopy);
}

InetAddressC::~InetAddressC() {
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddressC::~InetAddressC() @ %p\n",
                                     static_cast<void*>(this));
    }
    endResolver();
    freeFullHostName();
    delete[] host_name;
    delete lookup_time_p;
}

void InetAddressC::lookUp(const char* host, BooleanT p_oneway, BooleanT async) {
    if (host == nullptr || HashLookup(host)) return;
    oneway = p_oneway;
    host_name = copyText(host);
    family = AF_INET;
    if (async) {
        AsyncLookup();
    } else {
        SyncLookup();
    }
}

void InetAddressC::Init(const char* host) {
    host_name = nullptr;
    family = 0;
    address = c_inetAddrUnknown;
    full_host_name = nullptr;
    lookup_time_p = new timeval();
    const bool named = host != nullptr && *host != '\0';
    reverse = named && IsIPAddress(host);
    state = named ? IAS_Unknown : IAS_Failed;
    oneway = false;
    error = 0;
    fd = -1;
    pid = 0;
    buf.clear();
    SetActive(false);
}

// Member-wise: the stream part (watcher, registration, pipe) stays this
// object's own.
void InetAddressC::copyFrom(const InetAddressC& that) {
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddressC::InetAddressC(*%p) @ %p\n",
                                     static_cast<const void*>(&that), static_cast<void*>(this));
        if (that.state == IAS_Unknown) {
            StreamRegistryC::TraceOutput(
                "InetAddressC::InetAddressC(*%p) copying incomplete object\n",
                static_cast<const void*>(&that));
        }
    }
    freeFullHostName();
    delete[] host_name;
    host_name = copyText(that.host_name);
    full_host_name =
        that.full_host_name == that.host_name ? host_name : copyText(that.full_host_name);
    family = that.family;
    address = that.address;
    reverse = that.reverse;
    oneway = that.oneway;
    state = that.state;
    error = that.error;
    *lookup_time_p = *that.lookup_time_p;
}

void InetAddressC::setFullHostName(const char* name) {
    freeFullHostName();
    full_host_name = name == host_name ? host_name : copyText(name);
}

void InetAddressC::freeFullHostName() {
    if (full_host_name != host_name) delete[] full_host_name;
    full_host_name = nullptr;
}

// A hit copies the entry, its state included: a remembered failure stays a
// failure (a done object with an unknown address would send callers to
// 255.255.255.255).
BooleanT InetAddressC::HashLookup(const char* host) {
    s_system.timeOfDay(lookup_time_p);
    if (hash_table == nullptr) {
        hash_table = new InetAddrHashTblC(c_keyOffset);
        return false;
    }
    const char* key = host;
    InetAddressC* entry =
        static_cast<InetAddressC*>(static_cast<HashElementC*>(hash_table->HtFind(&key)));
    if (entry == nullptr) return false;
    if (lookup_time_p->tv_sec < entry->lookup_time_p->tv_sec + c_cacheSeconds) {
        copyFrom(*entry);
        watcher = nullptr;
        if (TrcNetlibBasicHosts()) {
            const char* answer = reverse && !oneway ? orNull(full_host_name) : dotted();
            StreamRegistryC::TraceOutput("%.12T: DNS cache %s of \"%s\" is \"%s\"\n", Action(),
                                         orNull(host_name), answer);
        }
        return true;
    }
    hash_table->HtDeleteByAddress(entry);
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddrC %p->HashLookup deleting expired entry for %s\n",
                                     static_cast<void*>(this), host);
    }
    return false;
}

void InetAddressC::AddToCache() {
    if (hash_table == nullptr) hash_table = new InetAddrHashTblC(c_keyOffset);
    hash_table->HtAdd(new InetAddressC(*this), nullptr);
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddrC added \"%s\" to cache\n", orNull(host_name));
    }
}

void InetAddressC::traceLookup() const {
    if (TrcNetlibBasicHosts()) {
        StreamRegistryC::TraceOutput("%.12T: DNS %s \"%s\"\n", Action(), orNull(host_name));
    }
}

void InetAddressC::SyncLookup() {
    traceLookup();
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddrC %p->gethostbyname(\"%s\")\n",
                                     static_cast<void*>(this), orNull(host_name));
    }
    if (reverse) {
        address = addressOfText(host_name);
        state = IAS_Done;
        return;
    }
    hostent* h = s_system.hostByName(host_name);
    if (h != nullptr && h->h_addrtype == AF_INET && h->h_length == 4 && h->h_addr_list != nullptr &&
        h->h_addr_list[0] != nullptr) {
        U32BitT first;
        memcpy(&first, h->h_addr_list[0], sizeof first);
        RememberResult(h->h_name != nullptr ? h->h_name : host_name, first);
        return;
    }
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddrC %p->gethostbyname returns NULL\n",
                                     static_cast<void*>(this));
    }
    setFullHostName(host_name);
    fail(OnlyIPv6(host_name) ? c_errNetOnlyIPv6 : c_errNetResolve);
    AddToCache();
    if (TrcNetlibBasicHosts()) StreamRegistryC::TraceOutput("%.12T: DNS %s failed\n", Action());
}

void InetAddressC::RememberResult(const char* name, InetAddrT addr) {
    const bool same = name != nullptr && host_name != nullptr &&
                      StrnICmp(name, host_name, static_cast<size_t>(-1)) == 0;
    setFullHostName(same ? host_name : name);
    address = addr & 0xFFFFFFFF;
    state = IAS_Done;
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("InetAddrC %p->gethostbyname returns %s\n",
                                     static_cast<void*>(this), dotted());
    }
    AddToCache();
    if (TrcNetlibBasicHosts()) {
        StreamRegistryC::TraceOutput("%.12T: DNS %s returns %s\n", Action(), dotted());
    }
}

BooleanT InetAddressC::OnlyIPv6(const char* host) {
    if (host == nullptr || *host == '\0') return false;
    std::string name(host);
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    in6_addr a;
    if (inet_pton(AF_INET6, name.c_str(), &a) == 1) return true;
    if (s_system.hostByName2 == nullptr || name != host) return false;
    const hostent* h = s_system.hostByName2(host, AF_INET6);
    return h != nullptr && h->h_addrtype == AF_INET6 && h->h_addr_list != nullptr && h->h_addr_list[0] != nullptr;
}

void InetAddressC::fail(ErrorT code) {
    state = IAS_Failed;
    error = code;
}

InetAddrT InetAddressC::Address() {
    if (address == c_inetAddrUnknown && state == IAS_Unknown) GetResults();
    return address;
}

const char* InetAddressC::dotted() const {
    if (address == c_inetAddrUnknown) return "unknown";
    if (address == 0) return "unspecified";
    in_addr a;
    a.s_addr = static_cast<in_addr_t>(address);
    return inet_ntoa(a);
}

const char* InetAddressC::NumericAddress() {
    Address();
    return dotted();
}

const char* InetAddressC::FullHostName() {
    if (TrcNetlibDetailInetAddress()) {
        StreamRegistryC::TraceOutput("%.12T: InetAddrC %p->FullHostName()\n",
                                     static_cast<void*>(this));
    }
    if (state == IAS_Unknown) GetResults();
    if (full_host_name != nullptr) return full_host_name;
    // An unknown address (a dotted text that is no address) has no name to
    // look up.
    if (oneway || state != IAS_Done || address == c_inetAddrUnknown) return host_name;

    s_system.timeOfDay(lookup_time_p);
    if (TrcNetlibBasicHosts()) {
        StreamRegistryC::TraceOutput("%.12T: DNS reverse lookup %s\n", dotted());
    }
    in_addr a;
    a.s_addr = static_cast<in_addr_t>(address);
    hostent* h = s_system.hostByAddr(&a, sizeof a, family);
    if (h != nullptr && h->h_name != nullptr) {
        setFullHostName(h->h_name);
        if (TrcNetlibBasicHosts()) {
            StreamRegistryC::TraceOutput("%.12T: DNS reverse lookup returns \"%s\"\n",
                                         full_host_name);
        }
    } else {
        setFullHostName(dotted());
        if (TrcNetlibBasicHosts())
            StreamRegistryC::TraceOutput("%.12T: DNS reverse lookup failed\n");
    }
    AddToCache();
    return full_host_name;
}

BooleanT InetAddressC::operator==(const InetAddressC& that) const {
    // Address() may have to wait for that object's answer.
    return family == that.family && address == const_cast<InetAddressC&>(that).Address();
}

const char* InetAddressC::Action() const {
    return reverse && !oneway ? "reverse lookup" : "lookup";
}

BooleanT InetAddressC::IsIPAddress(const char* host) {
    return host != nullptr && *host != '\0' && strspn(host, ".0123456789") == strlen(host);
}

char* InetAddressC::LocalHostName() {
    char name[128];
    if (gethostname(name, sizeof name) != 0) return copyText("localhost");
    name[sizeof name - 1] = '\0';
    return copyText(name);
}

InetAddressC& InetAddressC::LocalServerName() {
    static InetAddressC* s_server = new InetAddressC("0.0.0.0", false);
    return *s_server;
}

PortT InetAddressC::GetServByName(const char* service, const char* protocol) {
    if (service == nullptr) return 0xFFFF;
    const bool trace = TrcNetlibDetailInetAddress();
    if (*service >= '0' && *service <= '9') {
        const PortT port = static_cast<PortT>(strtol(service, nullptr, 10));
        if (trace) {
            StreamRegistryC::TraceOutput("%.12T: getservbyname(\"%s\") = %d\n", service,
                                         static_cast<int>(port));
        }
        return port;
    }
    if (trace) StreamRegistryC::TraceOutput("%.12T: getservbyname(\"%s\")\n", service);
    if (const servent* s = getservbyname(service, protocol)) {
        const PortT port = ntohs(static_cast<uint16_t>(s->s_port));
        if (trace) {
            StreamRegistryC::TraceOutput("%.12T: getservbyname returns %d\n",
                                         static_cast<int>(port));
        }
        return port;
    }
    if (trace) StreamRegistryC::TraceOutput("%.12T: getservbyname returns NULL\n");
    const PortT number = static_cast<PortT>(atoi(service));
    return number != 0 ? number : 0xFFFF;
}
