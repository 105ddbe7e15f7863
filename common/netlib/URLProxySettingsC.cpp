#include "common/netlib/URLProxySettingsC.h"

void URLProxySettingsC::RefreshProxySettings() {
    cached_domains = 0;
    http_proxy_known = false;
}
