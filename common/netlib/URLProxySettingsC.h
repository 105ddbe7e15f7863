// The transfer library's proxy settings, as far as the stream registry
// reaches them: the first Initialise makes them look the proxies up afresh.
// The transfer library creates the object and stores it in
// URLProxyC::s_settings; the registry only reads it.
#pragma once

#include "common/string/api/BasicTypes.h"

class URLProxySettingsC {
public:
    URLProxySettingsC() {}
    URLProxySettingsC(const URLProxySettingsC&) = delete;
    URLProxySettingsC& operator=(const URLProxySettingsC&) = delete;

    // Forgets the per-domain proxy decisions and that the HTTP proxy setting
    // was already looked up.
    void RefreshProxySettings();

    BooleanT http_proxy_known = false;  // the HTTP proxy setting was looked up
    size_t cached_domains = 0;          // per-domain decisions kept
};

class URLProxyC {
public:
    // The process's settings; null until the transfer library makes them.
    static URLProxySettingsC* s_settings;
    static URLProxySettingsC* SettingsWeakRef() { return s_settings; }
};
