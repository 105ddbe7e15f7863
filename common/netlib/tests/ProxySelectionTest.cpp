// Proxy selection from http_proxy, https_proxy and no_proxy.
#include <gtest/gtest.h>

#include <string>

#include "ScriptServer.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"

namespace {

class ProxySelectionTest : public nettest::LoopbackTest {
protected:
    // A null argument leaves its variable unset, while an empty string sets it to empty. The
    // refresh must come last, because the settings keep what they read earlier.
    void use(const char* http, const char* https, const char* no) {
        netif.prefs.clear();
        if (http) netif.prefs["http_proxy"] = http;
        if (https) netif.prefs["https_proxy"] = https;
        if (no) netif.prefs["no_proxy"] = no;
        settings.RefreshProxySettings();
    }
    bool proxied(const char* url) {
        URLC u(url, nullptr);
        return settings.GetHttpProxy(&u) != nullptr;
    }
    // The test framework builds a new fixture for each test, so no cached decision passes from one
    // test to the next.
    URLProxySettingsC settings;
};

// Neither variable stands in for the other: with only https_proxy set, http and ftp go direct, and
// with only http_proxy set, https and file do.
TEST_F(ProxySelectionTest, SchemesPickTheirProxy) {
    use(nullptr, "http://127.0.0.1:3129", nullptr);
    EXPECT_FALSE(proxied("http://h.d.t/"));
    EXPECT_TRUE(proxied("https://h.d.t/"));
    EXPECT_FALSE(proxied("ftp://h.d.t/"));
    use("http://127.0.0.1:3128", nullptr, nullptr);
    URLC u("http://h.d.t/x", nullptr);
    URLC* p = settings.GetHttpProxy(&u);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(3128, p->Port());
    EXPECT_FALSE(proxied("https://h.d.t/"));
    EXPECT_FALSE(proxied("file:///tmp/x"));
}

TEST_F(ProxySelectionTest, NoProxyEntriesAsATable) {
    struct CaseT {
        const char* no_proxy;
        const char* url;
        bool proxied;
    } cases[] = {
        {".d.t", "http://h.d.t/", false},
        {"*.d.t", "http://h.d.t/", false},
        {"d.t", "http://h.d.t/", false},
        {"D.T", "http://h.d.t/", false},
        {"d.t", "http://d.t/", false},
        {"*.d.t", "http://d.t/", true},
        {"x.t", "http://h.dx.t/", true},  // only the end of a label
        {"d.t:8080", "http://h.d.t:8080/", false},
        {"d.t:8080", "http://h.d.t/", true},
        {"d.t:0", "http://h.d.t:9/", false},
        {"d.t:0x1F90", "http://h.d.t:8080/", false},
        {"127.0.0.0/255.0.0.0", "http://127.1.2.3/", false},
        {"10.0.0.0/255.0.0.0", "http://127.1.2.3/", true},
        {"127.0.", "http://127.0.0.1/", false},
        {"127.0.*", "http://127.0.0.1/", false},
        {"127.0.0", "http://127.0.0.1/", false},
        {"127.0.0", "http://127.0.01.1/", true},
        {"127.0.0.1", "http://127.0.0.1/", false},
        {"127.0.0.2", "http://127.0.0.12/", true},
        {"a.t, d.t", "http://h.d.t/", false},  // the empty entry between never applies
        {", ;\t", "http://h.d.t/", true},
        {"a.t;b.t\td.t", "http://h.d.t/", false},
        {"very.long.name.d.t", "http://d.t/", true},
        {"", "http://h.d.t/", true},
    };
    for (const CaseT& c : cases) {
        use("http://127.0.0.1:3128", nullptr, c.no_proxy);
        EXPECT_EQ(c.proxied, proxied(c.url)) << c.no_proxy << " / " << c.url;
    }
}

TEST_F(ProxySelectionTest, DecisionsAreCachedUntilARefresh) {
    use("http://127.0.0.1:3128", nullptr, "");
    URLC u("http://cached.example/", nullptr);
    URLC* first = settings.GetProxy(&u);
    ASSERT_NE(nullptr, first);
    // Changed without a refresh, so the old proxy object must still come back. The cache holds one
    // entry for the host, which the upper-case spelling with another path shares.
    netif.prefs["http_proxy"] = "http://127.0.0.1:4000";
    EXPECT_EQ(first, settings.GetProxy(&u));
    EXPECT_EQ(1u, settings.domain_needs_proxy.Count());
    URLC upper("http://CACHED.example/other", nullptr);
    EXPECT_EQ(first, settings.GetProxy(&upper));
    settings.RefreshProxySettings();
    // The pointer kept in first is no longer compared after the refresh; the new port shows that
    // the preference was read again.
    URLC* after = settings.GetProxy(&u);
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(4000, after->Port());
    netif.prefs.erase("http_proxy");
    settings.RefreshProxySettings();
    EXPECT_EQ(nullptr, settings.GetProxy(&u));
}

// The URL without a port uses 80, which neither entry covers. The direct URL is asked again at the
// end, to show that the decision for port 80 did not replace the one for 8080.
TEST_F(ProxySelectionTest, ADecisionForOnePortIsNotTakenForAnother) {
    use("http://127.0.0.1:3128", nullptr, "10.1.2.3:8080,d.t:0x1F90");
    for (const char* host : {"10.1.2.3", "h.d.t"}) {
        URLC direct((std::string("http://") + host + ":8080/").c_str(), nullptr);
        URLC proxiedUrl((std::string("http://") + host + "/").c_str(), nullptr);
        EXPECT_EQ(nullptr, settings.GetProxy(&direct)) << host;
        EXPECT_NE(nullptr, settings.GetProxy(&proxiedUrl)) << host;
        EXPECT_EQ(nullptr, settings.GetProxy(&direct)) << host;
    }
}

TEST_F(ProxySelectionTest, TheSettingsObjectIsMadeOnFirstUse) {
    URLProxySettingsC* saved = URLProxyC::s_settings;
    // The shared object is set aside so that creation can be seen from nothing. SettingsWeakRef
    // must not create it, while Settings does so once. The test deletes the one it made and then
    // restores the saved pointer.
    URLProxyC::s_settings = nullptr;
    EXPECT_EQ(nullptr, URLProxyC::SettingsWeakRef());
    URLProxySettingsC* made = URLProxyC::Settings();
    EXPECT_EQ(made, URLProxyC::Settings());
    EXPECT_FALSE(made->sought_http_proxy);
    delete made;
    URLProxyC::s_settings = saved;
}

}  // namespace
