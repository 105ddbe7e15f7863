// The retriever's network preferences: the time-out and rate from the task's
// preferences, the answers to the network layer's questions, and the
// bandwidth limiter of a module registered under its class id.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "common/netlib/NetDefaultTimeout.h"
#include "common/netlib/NetTypes.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/tests/EnvTestSupport.h"
#include "lkilib/lki_NetPrefsC.h"
#include "sxklib/BandwidthLimitI.h"
#include "sxklib/sxk_TraceC.h"
#include "sxklib/tests/NetPrefsFixture.h"
#include "sxklib/tests/limiter/LimiterModule.h"

namespace {

using envtest::s;

static_assert(FIELD_OFFSET(lki_NetPrefsC, timeslice) >= sizeof(NetIfC) &&
                  FIELD_OFFSET(lki_NetPrefsC, timeslice) < FIELD_OFFSET(lki_NetPrefsC, maxrate) &&
                  FIELD_OFFSET(lki_NetPrefsC, maxrate) < FIELD_OFFSET(lki_NetPrefsC, limiter) &&
                  FIELD_OFFSET(lki_NetPrefsC, limiter) < FIELD_OFFSET(lki_NetPrefsC, maxdownload),
              "lki_NetPrefsC fields in their documented order");

using netprefstest::text;
using RetrieverNetPrefsTest = netprefstest::NetPrefsFixture;

TEST_F(RetrieverNetPrefsTest, SlotOrderIsThatOfTheNetworkInterface) {
    netprefstest::expectNetIfSlots<lki_NetPrefsC>();
}

TEST_F(RetrieverNetPrefsTest, DecimalPreferences) {
    const struct {
        const char* m_text;
        long long m_value;
    } cases[] = {
        {"262144", 262144}, {"  +42", 42},    {"-7", -7},   {"12abc", 12},
        {"abc", 0},         {"", 0},          {nullptr, 0}, {"0x10", 0},
        {"99999999999999999999", 9223372036854775807LL},
        {"-99999999999999999999", -9223372036854775807LL - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(lki_DecimalPref(c.m_text), c.m_value) << text(c.m_text);
}

TEST_F(RetrieverNetPrefsTest, TimeOutAndRateFromThePreferences) {
    const struct {
        const char* m_timeout;
        const char* m_rate;
        StreamTimeT m_timeslice;
        U64BitT m_maxrate;
    } cases[] = {
        {"", "0", NetDefaultTimeout(), RateUnlimited},  // never without a time-out
        {"30", "-1", 30, RateUnlimited},
        {" 15s", "262144", 15, 262144},
        {"x", "", NetDefaultTimeout(), RateUnlimited},
        {"5", "1", 5, 1},
    };
    for (const auto& c : cases) {
        set("NetworkTimeout", c.m_timeout);
        set("NetworkMaxRate", c.m_rate);
        lki_NetPrefsC prefs;
        EXPECT_TRUE(prefs.NoSigPipe());
        EXPECT_EQ(prefs.Timeout(), c.m_timeslice) << c.m_timeout;
        EXPECT_EQ(prefs.MaxRate(), c.m_maxrate) << c.m_rate;
        EXPECT_EQ(prefs.limiter, nullptr);
    }
    // SetMaxRate re-reads the preference; the time-out stays.
    set("NetworkTimeout", "9");
    set("NetworkMaxRate", "100");
    lki_NetPrefsC prefs;
    set("NetworkTimeout", "1");
    set("NetworkMaxRate", "500000");
    EXPECT_EQ(prefs.MaxRate(), 100u);
    prefs.SetMaxRate();
    EXPECT_EQ(prefs.MaxRate(), 500000u);
    EXPECT_EQ(prefs.Timeout(), 9u);
    EXPECT_EQ(prefs.GetUserTrace(), sxk_TraceC::GetTrace());
}

// A time-out that is not above 0 would let a stalled server hold the
// retrieval for ever: TimeoutWait stands in, then the default. A download
// limit that is not above 0 is the default.
TEST_F(RetrieverNetPrefsTest, TheTimeOutFallsBackAndTheDownloadLimitHasADefault) {
    const struct {
        const char* m_networkTimeout;
        const char* m_timeoutWait;
        const char* m_maxSize;
        StreamTimeT m_timeout;
        U64BitT m_max;
    } cases[] = {
        {"", "", "", NetDefaultTimeout(), 16u << 20},
        {"", "7", "1048576", 7, 1048576},
        {"0", "9", "0", 9, 16u << 20},
        {"-5", "x", "-1", NetDefaultTimeout(), 16u << 20},
        {"30", "7", "100", 30, 100},
    };
    for (const auto& c : cases) {
        set("NetworkTimeout", c.m_networkTimeout);
        set("TimeoutWait", c.m_timeoutWait);
        set("NetworkMaxDownloadSize", c.m_maxSize);
        lki_NetPrefsC prefs;
        EXPECT_EQ(prefs.Timeout(), c.m_timeout) << c.m_networkTimeout << " / " << c.m_timeoutWait;
        EXPECT_EQ(prefs.MaxDownloadSize(), c.m_max) << c.m_maxSize;
    }
}

TEST_F(RetrieverNetPrefsTest, PreferenceTexts) {
    set("Host", "proxy.example");
    set("PROXY", "socks://$(Host):1080");
    set("http_proxy", "http://$(Host):3128");
    set("https_proxy", "");
    set("no_proxy", "localhost,.internal");
    set("CheckCertificateRevocation", "True");
    set("CheckServerCertificate", "$(Missing)x");
    set("SSLCACertificateFile", "/ca/$(Host).pem");
    set("sslCAcertificatePath", "/lower");
    setenv("SXTIMEOUT", "61", 1);
    lki_NetPrefsC prefs;
    const struct {
        const char* m_name;
        const char* m_answer;
    } cases[] = {
        {"Proxy", "socks://proxy.example:1080"},
        {"proxy", "socks://proxy.example:1080"},  // reads PROXY
        {"HTTP_PROXY", "http://proxy.example:3128"},
        {"https_proxy", ""},
        {"No_Proxy", "localhost,.internal"},
        {"checkcertificaterevocation", "True"},
        {"CheckServerCertificate", "x"},
        {"SSLCACertificateFile", "/ca/proxy.example.pem"},
        {"sslCAcertificatePath", "/lower"},  // the name exactly as asked
        {"SSLCRLPath", ""},
        {"Timeout", "61"},  // SXTIMEOUT
        {"Other", "<null>"},
        {nullptr, "<null>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(prefs.PrefStr(c.m_name)), c.m_answer) << text(c.m_name);
    }
    // One buffer per row: another row's question leaves a text alone.
    const char* proxy = prefs.PrefStr("Proxy");
    EXPECT_EQ(text(prefs.PrefStr("http_proxy")), "http://proxy.example:3128");
    EXPECT_EQ(text(proxy), "socks://proxy.example:1080");
}

TEST_F(RetrieverNetPrefsTest, TheLimitersAnswerDecidesTheRate) {
    limitertest::LimiterModuleT module;
    set("NetworkMaxRate", "262144");
    const struct {
        const char* m_what;
        const char* m_priority;
        U32BitT m_answer;
        U64BitT m_rate;
        int m_prioritySets;
    } cases[] = {
        {"a rate written", "3", c_bwRateWritten, 8192, 1},
        {"unlimited despite NetworkMaxRate", "0", c_bwRateUnlimited, RateUnlimited, 0},
        {"no rate to give", "", 2, 262144, 0},
        {"a failure code", "-2", 0x80000006u, 262144, 1},
    };
    for (const auto& c : cases) {
        set("Priority", c.m_priority);
        lki_NetPrefsC prefs;
        BandwidthProbeI* probe = limitertest::LimiterModuleT::probe(prefs.limiter);
        ASSERT_NE(probe, nullptr) << c.m_what;
        EXPECT_EQ(std::string(probe->PoolName()), "ReplicationParent");
        EXPECT_EQ(probe->PrioritySets(), c.m_prioritySets) << c.m_what;
        if (c.m_prioritySets != 0) {
            EXPECT_EQ(probe->Priority(), static_cast<U64BitT>(lki_DecimalPref(c.m_priority)));
        }
        EXPECT_EQ(probe->MaxRateSets(), 0) << "the retriever keeps its rate to itself";
        probe->SetAnswer(c.m_answer, 8192);
        EXPECT_EQ(prefs.MaxRate(), c.m_rate) << c.m_what;
        EXPECT_EQ(probe->RateOffered(), 262144u) << c.m_what;
    }
}

}  // namespace
