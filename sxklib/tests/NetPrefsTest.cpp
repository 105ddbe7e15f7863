// test-unit: alone (file-local names shared with other tests)
// The transfer facade's network preferences: the answers to the network
// layer's questions, the time-out and rate, and the bandwidth limiter of a
// module registered under its class id.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "common/netlib/StreamRegistryC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/tests/EnvTestSupport.h"
#include "sxklib/BandwidthLimitI.h"
#include "sxklib/SxkNetPrefsC.h"
#include "sxklib/sxk_TraceC.h"
#include "sxklib/tests/NetPrefsFixture.h"
#include "sxklib/tests/limiter/LimiterModule.h"

namespace {

using envtest::s;

static_assert(FIELD_OFFSET(SxkNetPrefsC, timeout) >= sizeof(NetIfC) &&
                  FIELD_OFFSET(SxkNetPrefsC, timeout) < FIELD_OFFSET(SxkNetPrefsC, maxrate) &&
                  FIELD_OFFSET(SxkNetPrefsC, maxrate) < FIELD_OFFSET(SxkNetPrefsC, proxy) &&
                  FIELD_OFFSET(SxkNetPrefsC, proxy) < FIELD_OFFSET(SxkNetPrefsC, limiter) &&
                  FIELD_OFFSET(SxkNetPrefsC, limiter) < FIELD_OFFSET(SxkNetPrefsC, ccr_tmp) &&
                  FIELD_OFFSET(SxkNetPrefsC, ccr_tmp) < FIELD_OFFSET(SxkNetPrefsC, csc_tmp) &&
                  FIELD_OFFSET(SxkNetPrefsC, csc_tmp) < FIELD_OFFSET(SxkNetPrefsC, ssl_tmp),
              "SxkNetPrefsC fields in their documented order");
static_assert(sizeof(StreamTimeT) == 8 && sizeof(U64BitT) == 8, "64-bit time-out and rate");

using netprefstest::text;
using SxkNetPrefsTest = netprefstest::NetPrefsFixture;

TEST_F(SxkNetPrefsTest, SlotOrderIsThatOfTheNetworkInterface) {
    netprefstest::expectNetIfSlots<SxkNetPrefsC>();
    const testsupport::SlotT limiter[] = {
        SLOT(BandwidthLimitI, SetPoolName), SLOT(BandwidthLimitI, SetPriority),
        SLOT(BandwidthLimitI, SetMaxRate), SLOT(BandwidthLimitI, GetCurrentRate)};
    testsupport::expectSlots(limiter, 4, 3);
}

TEST_F(SxkNetPrefsTest, ConstructionWithoutALimiter) {
    SxkNetPrefsC prefs(nullptr);
    EXPECT_TRUE(prefs.NoSigPipe());
    EXPECT_EQ(prefs.Timeout(), 0u);
    EXPECT_EQ(prefs.MaxRate(), RateUnlimited);
    EXPECT_EQ(prefs.proxy, nullptr);
    EXPECT_EQ(prefs.limiter, nullptr);
    prefs.SetTimeout(45);
    prefs.SetMaxRate(262144);
    prefs.SetPoolName(s("pool"));
    prefs.SetPriority(3);
    EXPECT_EQ(prefs.Timeout(), 45u);
    EXPECT_EQ(prefs.MaxRate(), 262144u);
    EXPECT_EQ(prefs.GetUserTrace(), sxk_TraceC::GetTrace());
}

TEST_F(SxkNetPrefsTest, TheProxyTextGoesWhereItsFormBelongs) {
    const struct {
        const char* m_proxy;
        const char* m_socket;  // "Proxy"
        const char* m_http;    // "http_proxy" and "https_proxy"
    } cases[] = {
        {"http://proxy.example:3128", nullptr, "http://proxy.example:3128"},
        {"HTTP://Proxy:8080", nullptr, "HTTP://Proxy:8080"},
        {"HtTpS://p:1", nullptr, "HtTpS://p:1"},
        {"socks://127.0.0.1:1080", "socks://127.0.0.1:1080", nullptr},
        {"direct", "direct", nullptr},
        {"htt", "htt", nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SxkNetPrefsC prefs(c.m_proxy);
        const std::string what = text(c.m_proxy);
        EXPECT_EQ(text(prefs.PrefStr("Proxy")), text(c.m_socket)) << what;
        EXPECT_EQ(text(prefs.PrefStr("pRoXy")), text(c.m_socket)) << what;
        EXPECT_EQ(text(prefs.PrefStr("http_proxy")), text(c.m_http)) << what;
        EXPECT_EQ(text(prefs.PrefStr("HTTPS_PROXY")), text(c.m_http)) << what;
    }
}

TEST_F(SxkNetPrefsTest, TaskSettingsAndSxVariables) {
    set("Base", "/etc/certs");
    set("CheckCertificateRevocation", "$(Base)");
    set("CheckServerCertificate", "False");
    set("SSLCACertificateFile", "$(Base)/ca.pem");
    set("sslCRLPath", "/crl");
    setenv("SXTIMEOUT", "77", 1);
    SxkNetPrefsC prefs(nullptr);
    const struct {
        const char* m_name;
        const char* m_answer;
    } cases[] = {
        {"CheckCertificateRevocation", "$(Base)"},  // not expanded
        {"checkservercertificate", "False"},
        {"SSLCACertificateFile", "/etc/certs/ca.pem"},  // expanded
        {"sslCRLPath", "/crl"},
        {"SSLCACertificatePath", ""},
        {"Timeout", "77"},  // "SX" + the upper-cased name
        {"no_proxy", "<null>"},
        {nullptr, "<null>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(prefs.PrefStr(c.m_name)), c.m_answer) << text(c.m_name);
    }
    // Each row keeps its own text until its next question.
    const char* ccr = prefs.PrefStr("CheckCertificateRevocation");
    const char* ssl = prefs.PrefStr("SSLCACertificateFile");
    EXPECT_EQ(text(prefs.PrefStr("CheckServerCertificate")), "False");
    EXPECT_EQ(text(ccr), "$(Base)");
    EXPECT_EQ(text(ssl), "/etc/certs/ca.pem");
}

TEST_F(SxkNetPrefsTest, TheLimitersAnswerDecidesTheRate) {
    limitertest::LimiterModuleT module;
    const struct {
        const char* m_what;
        U32BitT m_answer;
        U64BitT m_written;
        U64BitT m_rate;
    } cases[] = {
        {"a rate written", c_bwRateWritten, 4096, 4096},
        {"unlimited", c_bwRateUnlimited, 4096, RateUnlimited},
        {"no rate to give", 2, 4096, 1000},
        {"another answer", 0x80000001u, 4096, 1000},
    };
    for (const auto& c : cases) {
        SxkNetPrefsC prefs("http://proxy:1");
        ASSERT_NE(prefs.limiter, nullptr);
        BandwidthProbeI* probe = limitertest::LimiterModuleT::probe(prefs.limiter);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->PoolNameSets(), 0) << "no pool before the facade's option";
        prefs.SetMaxRate(1000);
        EXPECT_EQ(probe->MaxRateSets(), 1);
        EXPECT_EQ(probe->MaxRate(), 1000u);
        probe->SetAnswer(c.m_answer, c.m_written);
        EXPECT_EQ(prefs.MaxRate(), c.m_rate) << c.m_what;
        EXPECT_EQ(probe->RateOffered(), 1000u) << c.m_what;
    }
    SxkNetPrefsC prefs(nullptr);
    BandwidthProbeI* probe = limitertest::LimiterModuleT::probe(prefs.limiter);
    ASSERT_NE(probe, nullptr);
    prefs.SetPoolName(s("ReplicationParent"));
    prefs.SetPriority(7);
    EXPECT_EQ(std::string(probe->PoolName()), "ReplicationParent");
    EXPECT_EQ(probe->PrioritySets(), 1);
    EXPECT_EQ(probe->Priority(), 7u);
}

TEST_F(SxkNetPrefsTest, TheRegistryAsksTheFacadesPreferences) {
    SxkNetPrefsC prefs("socks://127.0.0.1:9");
    prefs.SetTimeout(12);
    prefs.SetMaxRate(5000);
    ASSERT_TRUE(StreamRegistryC::Initialise(250, &prefs));
    EXPECT_EQ(StreamRegistryC::Timeout(), 12u);
    EXPECT_EQ(StreamRegistryC::MaxRate(), 5000u);
    EXPECT_EQ(text(StreamRegistryC::GetPrefStr("Proxy")), "socks://127.0.0.1:9");
    EXPECT_TRUE(StreamRegistryC::NoSigPipe());
    StreamRegistryC::Terminate();
}

}  // namespace
