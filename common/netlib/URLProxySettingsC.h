// URLProxySettingsC: which HTTP proxy, if any, serves a URL. The network
// preferences "http_proxy", "https_proxy" and "no_proxy" are read once
// (until a refresh); decisions are cached per scheme, host and port.
#pragma once

#include <vector>

#include "common/hshlib/HashTblC.h"
#include "common/string/api/BasicTypes.h"

class URLC;

// One cached decision: the key "scheme:host:port" and the proxy (none: direct).
class DomainNeedsProxyHashElementC : public HashElementC {
public:
    DomainNeedsProxyHashElementC(const char* key, const URLC* proxy);
    ~DomainNeedsProxyHashElementC() override;

    char* key;
    URLC* proxy;
};

// Owns its elements; keys match ignoring case, a null key only a null key.
class DomainNeedsProxyHashTableC : public HashTblC {
public:
    DomainNeedsProxyHashTableC();
    ~DomainNeedsProxyHashTableC() override;
    UIntT HtHash(UIntT size, const void* key) override;
    BooleanT HtHashMatch(const void* a, const void* b) override;
    // The decision for key, or null when there is none.
    DomainNeedsProxyHashElementC* Find(const char* key);
    size_t Count();
};

// Slot order: destructor, RefreshProxySettings.
class URLProxySettingsC {
public:
    URLProxySettingsC();
    virtual ~URLProxySettingsC();
    URLProxySettingsC(const URLProxySettingsC&) = delete;
    URLProxySettingsC& operator=(const URLProxySettingsC&) = delete;

    // Empties the cache and forgets that the settings were read.
    virtual void RefreshProxySettings();

    // The proxy for url, or null for a direct connection; owned by the
    // settings, valid until the next refresh.
    URLC* GetProxy(URLC* url);
    // The same decision without the cache.
    URLC* GetHttpProxy(URLC* url);
    // Whether "no_proxy" lets url use the proxy.
    BooleanT NeedsHttpProxy(URLC* url);

    URLC* http_proxy;
    URLC* https_proxy;
    std::vector<char*> no_proxies;  // into no_proxies_buffer, null-terminated
    char* no_proxies_buffer;
    int num_no_proxies;
    BooleanT sought_http_proxy;
    DomainNeedsProxyHashTableC domain_needs_proxy;

private:
    void ReadSettings();
    void DropSettings();
};

