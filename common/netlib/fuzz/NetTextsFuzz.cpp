// libFuzzer target: any bytes as the network texts a run is given or
// answered: an HTTP date, a port or service name, a host text, the
// NetworkMinRate setting, a TLS flag and an address, and a no_proxy list
// with ports (matched against numeric hosts only, so nothing is looked
// up). The first byte chooses the reader; each answer keeps its bounds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/netlib/HTTPHeaderC.h"
#include "common/netlib/InetAddressC.h"
#include "common/netlib/NetIfC.h"
#include "common/netlib/OpenSSLContext.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxySettingsC.h"
#include "common/ptglib/strargv/StrArgv.h"

// A broken invariant: its text on standard error, then abort.
#define FUZZ_CHECK(ok) ((ok) ? (void)0 : (std::fprintf(stderr, "broken: %s\n", #ok), std::abort()))

namespace {


// The settings the registry reads, from a table.
struct PrefsIf : NetIfC {
    PrefsIf() : NetIfC(false) {}
    const char* PrefStr(const char* name) override {
        const auto it = prefs.find(name);
        return it != prefs.end() ? it->second.c_str() : nullptr;
    }
    std::map<std::string, std::string> prefs;
};

void noProxy(const std::string& list) {
    URLProxySettingsC settings;
    settings.sought_http_proxy = true;
    settings.http_proxy = new URLC("http://127.0.0.1:3128/", nullptr);
    settings.no_proxies_buffer = StrDup(list.c_str());
    int count = 0;
    StrArgv(&count, nullptr, ";, \t", settings.no_proxies_buffer);
    settings.no_proxies.assign(static_cast<size_t>(count) + 1, nullptr);
    StrArgv(&settings.num_no_proxies, settings.no_proxies.data(), ";, \t", settings.no_proxies_buffer);
    FUZZ_CHECK(settings.num_no_proxies == count);
    // One host at two ports, and another: the cached decision is the one
    // made afresh.
    for (const char* u : {"http://10.1.2.3:8080/x", "http://10.1.2.3/", "http://127.0.0.1/"}) {
        URLC url(u, nullptr);
        const bool cached = settings.GetProxy(&url) != nullptr;
        FUZZ_CHECK(cached == (settings.GetHttpProxy(&url) != nullptr));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PrefsIf* s_if = [] {
        PrefsIf* i = new PrefsIf();
        StreamRegistryC::interface_p = i;
        return i;
    }();
    if (size < 1 || size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) return 0;
    switch (data[0] % 6) {
        case 0:
            // Any time, a date before 1970 included, or -1 for none.
            (void)HTTPHeaderC::ParseDate(text.c_str());
            break;
        case 1:
            (void)InetAddressC::GetServByName(text.c_str(), "tcp");
            break;
        case 2:
            if (InetAddressC::IsIPAddress(text.c_str())) FUZZ_CHECK(!text.empty());
            // A numeric or bracketed text only: a name would be looked up.
            if (!text.empty() && (text[0] == '[' || InetAddressC::IsIPAddress(text.c_str())))
                (void)InetAddressC::OnlyIPv6(text.c_str());
            break;
        case 3: {
            s_if->prefs["NetworkMinRate"] = text;
            const U64BitT floor = StreamRegistryC::MinRate();
            const U64BitT limit = StreamRegistryC::MaxRate();
            FUZZ_CHECK(limit == RateUnlimited || floor <= limit / 2);
            s_if->prefs.erase("NetworkMinRate");
            break;
        }
        case 4: {
            // A TLS setting's flag, and a host text as an address or not.
            s_if->prefs["CheckServerCertificate"] = text;
            const bool flag = TlsFlag("CheckServerCertificate", true);
            FUZZ_CHECK(flag || TlsFlag("CheckServerCertificate", false) == flag);
            s_if->prefs.erase("CheckServerCertificate");
            if (TlsIsAddress(text)) FUZZ_CHECK(!text.empty());
            break;
        }
        default:
            noProxy(text);
            break;
    }
    return 0;
}
