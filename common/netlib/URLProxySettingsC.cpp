/*
 * Decides whether a URL goes through an HTTP proxy and remembers the answer. GetProxy looks in the
 * cache first; on a miss GetHttpProxy reads the preferences if needed, picks a proxy by scheme and
 * lets NeedsHttpProxy test the exclusion list against the host and port. The outcome, a direct
 * connection included, is stored as the element's own copy of the proxy URL. A refresh clears the
 * cache and the read flag, so the next lookup reads the preferences again.
 */
#include "common/netlib/URLProxySettingsC.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/hshlib/HashKeyOffset.h"
#include "common/netlib/InetAddressC.h"
#include "common/netlib/NetIfC.h"
#include "common/netlib/URLC.h"
#include "common/ptglib/strargv/StrArgv.h"

namespace {

URLC* copyOf(const URLC* u) { return u != nullptr ? new URLC(*u) : nullptr; }

// An entry's host part against the URL's dotted address.
bool addressApplies(const std::string& part, const char* dotted) {
    // An unresolved host ("unknown") matches no address entry.
    if (!isdigit(static_cast<unsigned char>(dotted[0]))) return false;
    const size_t slash = part.find('/');
    if (slash != std::string::npos) {
        InetAddressC net(part.substr(0, slash).c_str(), true);
        InetAddressC mask(part.substr(slash + 1).c_str(), true);
        InetAddressC host(dotted, true);
        return (host.Address() & mask.Address()) == (net.Address() & mask.Address());
    }
    std::string prefix = part;
    if (!prefix.empty() && prefix.back() == '*') prefix.pop_back();
    const size_t n = prefix.size();
    if (n == 0 || strncmp(dotted, prefix.c_str(), n) != 0) return false;
    return dotted[n] == '\0' || dotted[n] == '.' || prefix.back() == '.';
}

// An entry's host part as a suffix of the host name.
bool nameApplies(std::string part, const char* host) {
    if (!part.empty() && part[0] == '*') part.erase(0, 1);
    const size_t h = strlen(host);
    const size_t n = part.size();
    if (n == 0 || n > h) return false;
    const char* tail = host + (h - n);
    if (strcasecmp(tail, part.c_str()) != 0) return false;
    return n == h || part[0] == '.' || tail[-1] == '.';
}

}  // namespace

DomainNeedsProxyHashElementC::DomainNeedsProxyHashElementC(const char* a_key, const URLC* a_proxy)
    : key(StrDup(a_key)), proxy(copyOf(a_proxy)) {}

DomainNeedsProxyHashElementC::~DomainNeedsProxyHashElementC() {
    delete[] key;
    delete proxy;
}

DomainNeedsProxyHashTableC::DomainNeedsProxyHashTableC()
    : HashTblC(HT_KEY_OFFSET(DomainNeedsProxyHashElementC, key), true, nullptr, MaxSizeIndex) {}

DomainNeedsProxyHashTableC::~DomainNeedsProxyHashTableC() { HtClear(true); }

// Rotates the hash left by 5 bits and adds each lowercased character: "ab" gives 97, then 97 * 32
// + 98 = 3202, before the modulus. Lowercasing must stay in step with HtHashMatch, or equal keys
// could land in different buckets.
UIntT DomainNeedsProxyHashTableC::HtHash(UIntT size, const void* key) {
    const char* k = key != nullptr ? *static_cast<char* const*>(key) : nullptr;
    if (k == nullptr || size == 0) return 0;
    U32BitT h = 0;
    for (const char* p = k; *p != '\0'; ++p) {
        const char c = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
        h = ((h << 5) | (h >> 27)) + static_cast<U32BitT>(static_cast<S32BitT>(static_cast<signed char>(c)));
    }
    return h % size;
}

BooleanT DomainNeedsProxyHashTableC::HtHashMatch(const void* a, const void* b) {
    const char* x = a != nullptr ? *static_cast<char* const*>(a) : nullptr;
    const char* y = b != nullptr ? *static_cast<char* const*>(b) : nullptr;
    if (x == nullptr || y == nullptr) return x == y;
    return strcasecmp(x, y) == 0;
}

DomainNeedsProxyHashElementC* DomainNeedsProxyHashTableC::Find(const char* key) {
    // The hash and match functions take a pointer to the key pointer, hence the address of key.
    void* e = HtFind(&key);
    return e != nullptr ? static_cast<DomainNeedsProxyHashElementC*>(static_cast<HashElementC*>(e))
                        : nullptr;
}

size_t DomainNeedsProxyHashTableC::Count() {
    size_t n = 0;
    // Uses the table's own iterator, so a call in the middle of another walk over this table would
    // disturb that walk.
    ResetIterator();
    while (operator()() != nullptr) ++n;
    return n;
}

URLProxySettingsC::URLProxySettingsC()
    : http_proxy(nullptr),
      https_proxy(nullptr),
      no_proxies_buffer(nullptr),
      num_no_proxies(0),
      sought_http_proxy(false) {}

URLProxySettingsC::~URLProxySettingsC() { DropSettings(); }

void URLProxySettingsC::DropSettings() {
    delete http_proxy;
    delete https_proxy;
    http_proxy = https_proxy = nullptr;
    delete[] no_proxies_buffer;
    no_proxies_buffer = nullptr;
    no_proxies.clear();
    num_no_proxies = 0;
}

// The proxy URLs and the exclusion list stay until ReadSettings replaces them; pointers GetProxy
// returned die here with their elements.
void URLProxySettingsC::RefreshProxySettings() {
    domain_needs_proxy.HtClear(true);
    sought_http_proxy = false;
}

void URLProxySettingsC::ReadSettings() {
    DropSettings();
    // Set even if no preference is found, so that lookups without a proxy don't read again each
    // time.
    sought_http_proxy = true;
    const char* http = NetPrefStr("http_proxy");
    const char* https = NetPrefStr("https_proxy");
    if (http != nullptr && *http != '\0') http_proxy = new URLC(http, nullptr);
    if (https != nullptr && *https != '\0') https_proxy = new URLC(https, nullptr);
    if (http_proxy == nullptr && https_proxy == nullptr) return;
    const char* list = NetPrefStr("no_proxy");
    if (list == nullptr || *list == '\0') return;
    static const char c_separators[] = ";, \t";
    // The entries point into this copy, so it must live as long as no_proxies.
    no_proxies_buffer = StrDup(list);
    int count = 0;
    // The first pass only counts, to size the vector with one extra slot for the closing null; the
    // second fills it.
    StrArgv(&count, nullptr, c_separators, no_proxies_buffer);
    no_proxies.assign(static_cast<size_t>(count) + 1, nullptr);
    num_no_proxies = 0;
    StrArgv(&num_no_proxies, no_proxies.data(), c_separators, no_proxies_buffer);
}

URLC* URLProxySettingsC::GetHttpProxy(URLC* url) {
    if (!sought_http_proxy) ReadSettings();
    if (url == nullptr) return nullptr;
    const PortT scheme = url->StandardPort();
    URLC* proxy = scheme == 80 ? http_proxy : scheme == 443 ? https_proxy : nullptr;
    if (proxy == nullptr || !NeedsHttpProxy(url)) return nullptr;
    return proxy;
}

URLC* URLProxySettingsC::GetProxy(URLC* url) {
    if (url == nullptr) return nullptr;
    // no_proxy entries may name a port: the port is part of the decision.
    const std::string key =
        std::string(url->Protocol()) + ":" + url->Host() + ":" + std::to_string(url->Port());
    // An element with a null proxy is a hit too: it means direct.
    if (DomainNeedsProxyHashElementC* e = domain_needs_proxy.Find(key.c_str())) return e->proxy;
    URLC* decided = GetHttpProxy(url);
    auto* e = new DomainNeedsProxyHashElementC(key.c_str(), decided);
    domain_needs_proxy.HtAdd(e, nullptr);
    return e->proxy;
}

// Reads no preferences itself; GetHttpProxy sees to that before calling.
BooleanT URLProxySettingsC::NeedsHttpProxy(URLC* url) {
    const char* host = url != nullptr ? url->Host() : "";
    if (num_no_proxies == 0 || *host == '\0') return true;
    std::string dotted;
    bool resolved = false;
    for (int i = 0; i < num_no_proxies; ++i) {
        std::string part = no_proxies[static_cast<size_t>(i)];
        const size_t colon = part.find(':');
        if (colon != std::string::npos) {
            const unsigned long port = strtoul(part.c_str() + colon + 1, nullptr, 0);
            // Port 0, or text that isn't a number, fits any port.
            if (port != 0 && port != url->Port()) continue;
            part.erase(colon);
        }
        if (part.empty()) continue;
        bool applies;
        if (isdigit(static_cast<unsigned char>(part[0]))) {
            // The host is turned into an address only when a numeric entry needs it, and once per
            // call.
            if (!resolved) {
                InetAddressC address(host, true);
                dotted = address.NumericAddress();
                resolved = true;
            }
            applies = addressApplies(part, dotted.c_str());
        } else {
            applies = nameApplies(part, host);
        }
        if (applies) return false;
    }
    return true;
}

