// The file retriever's class-wide services: the rate limit from the link
// speed, and the counted start and end of the network layer, including an
// end while another user still runs the stream registry.
#include <gtest/gtest.h>

#include <string>

#include "common/netlib/StreamRegistryC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/tests/EnvTestSupport.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "lkilib/lki_NetPrefsC.h"
#include "sxklib/SxkNetPrefsC.h"

namespace {

using envtest::s;
using envtest::str;

TEST(FileRetrieverRateTest, CalculateMaxRate) {
    const struct {
        const char* m_what;
        const char* m_speed;
        const char* m_high;
        const char* m_low;
        const char* m_highUsage;
        ErrorT m_result;
        const char* m_rate;  // the output, "unchanged" when left alone
    } cases[] = {
        {"slow share", "8000000", "10000000", "50", "100", 0, "500000"},
        {"speed equal to the threshold is fast", "8000000", "8000000", "50", "20", 0, "200000"},
        {"fast share", "20000000", "10000000", "50", "25", 0, "625000"},
        {"speed 0", "0", "10000000", "50", "50", 0, "unchanged"},
        {"threshold 0 (built-in default)", "8000000", "0", "100", "100", 0, "unchanged"},
        {"no digits", "fast", "10000000", "50", "50", 0, "unchanged"},
        {"usage 100 is unlimited", "8000000", "10000000", "100", "100", 0, "0"},
        {"usage 0: a thousandth rounded up", "8", "10000000", "0", "0", 0, "1"},
        {"usage 0 of a fast link", "80000000", "1", "0", "0", 0, "10000"},
        {"usage 33 of 800 bit/s", "800", "10000000", "33", "100", 0, "33"},
        {"division first", "8000", "10000000", "50", "100", 0, "500"},
        {"usage 101", "8000000", "10000000", "101", "100", 0x80000006, "unchanged"},
        {"usage -1", "8000000", "10000000", "-1", "100", 0x80000006, "unchanged"},
        {"high usage out of range", "8000000", "10", "50", "200", 0x80000006, "unchanged"},
        // Below 800 bit/s a share rounds to 0, which would mean no limit.
        {"usage 50 of 700 bit/s", "700", "10000000", "50", "100", 0, "1"},
        {"usage 1 of 8 bit/s", "8", "10000000", "1", "100", 0, "1"},
        {"usage 0 of 4 bit/s", "4", "10000000", "0", "100", 0, "1"},
        {"hexadecimal speed", "0x1000", "10000000", "50", "100", 0, "250"},
    };
    for (const auto& c : cases) {
        StringC rate = s("unchanged");
        EXPECT_EQ(lki_FileRetrieverC::CalculateMaxRate(s(c.m_speed), s(c.m_high), s(c.m_low),
                                                       s(c.m_highUsage), rate),
                  c.m_result)
            << c.m_what;
        EXPECT_EQ(str(rate), c.m_rate) << c.m_what;
    }
}

class FileRetrieverStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(lki_FileRetrieverC::s_nInitCount, 0);
        ASSERT_EQ(StreamRegistryC::init_count, 0);
        EnvPreferencesC().AddValue(s("NetworkTimeout"), s("25"), 1);
        EnvPreferencesC().AddValue(s("NetworkMaxRate"), s("4096"), 1);
    }
    void TearDown() override {
        EXPECT_EQ(lki_FileRetrieverC::s_nInitCount, 0);
        EXPECT_EQ(lki_FileRetrieverC::s_poNetPrefs, nullptr);
        EXPECT_EQ(StreamRegistryC::init_count, 0);
        EXPECT_EQ(StreamRegistryC::interface_p, nullptr);
    }
    envtest::ContextChainT m_contexts{1};
};

TEST_F(FileRetrieverStartTest, CountedStartAndEnd) {
    EXPECT_TRUE(lki_FileRetrieverC::Initialize());
    lki_NetPrefsC* prefs = lki_FileRetrieverC::s_poNetPrefs;
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(StreamRegistryC::interface_p, prefs);
    EXPECT_EQ(StreamRegistryC::timeslice, 50);
    EXPECT_EQ(StreamRegistryC::Timeout(), 25u);
    EXPECT_EQ(StreamRegistryC::MaxRate(), 4096u);
    EXPECT_TRUE(StreamRegistryC::NoSigPipe());

    EXPECT_TRUE(lki_FileRetrieverC::Initialize());
    EXPECT_EQ(lki_FileRetrieverC::s_nInitCount, 2);
    EXPECT_EQ(lki_FileRetrieverC::s_poNetPrefs, prefs);
    EXPECT_EQ(StreamRegistryC::init_count, 1);

    lki_FileRetrieverC::Terminate();
    EXPECT_EQ(lki_FileRetrieverC::s_poNetPrefs, prefs) << "two starts, one end: still there";
    EXPECT_EQ(StreamRegistryC::interface_p, prefs);
    lki_FileRetrieverC::Terminate();
    EXPECT_EQ(lki_FileRetrieverC::s_poNetPrefs, nullptr);

    // An end without a start changes nothing.
    lki_FileRetrieverC::Terminate();
    EXPECT_EQ(lki_FileRetrieverC::s_nInitCount, 0);
}

// The retriever starts first, a facade starts the registry again with its
// own preferences, and the retriever ends first: the registry keeps running
// on the retriever's preferences, so they must outlive the retriever's end
// (ASan reports a use after free otherwise) and go with the registry's last
// end (LeakSanitizer reports them otherwise).
TEST_F(FileRetrieverStartTest, TheRetrieverEndsBeforeAnotherUser) {
    ASSERT_TRUE(lki_FileRetrieverC::Initialize());
    lki_NetPrefsC* retrieverPrefs = lki_FileRetrieverC::s_poNetPrefs;
    SxkNetPrefsC* facadePrefs = new SxkNetPrefsC("direct");
    facadePrefs->SetMaxRate(99);
    ASSERT_TRUE(StreamRegistryC::Initialise(250, facadePrefs));
    EXPECT_EQ(StreamRegistryC::interface_p, retrieverPrefs) << "the first start's preferences";

    lki_FileRetrieverC::Terminate();
    EXPECT_EQ(lki_FileRetrieverC::s_poNetPrefs, nullptr);
    EXPECT_EQ(StreamRegistryC::interface_p, retrieverPrefs);
    EXPECT_EQ(StreamRegistryC::MaxRate(), 4096u);
    EXPECT_EQ(StreamRegistryC::Timeout(), 25u);

    // The facade ends: the registry lets the preferences go and deletes them.
    StreamRegistryC::Terminate();
    delete facadePrefs;
}

// The facade starts first: the retriever's preferences are never used by
// the registry, and its end deletes them at once.
TEST_F(FileRetrieverStartTest, AnotherUserStartedTheRegistryFirst) {
    SxkNetPrefsC facadePrefs("direct");
    facadePrefs.SetMaxRate(99);
    ASSERT_TRUE(StreamRegistryC::Initialise(250, &facadePrefs));
    ASSERT_TRUE(lki_FileRetrieverC::Initialize());
    EXPECT_EQ(StreamRegistryC::interface_p, &facadePrefs);
    EXPECT_EQ(StreamRegistryC::MaxRate(), 99u);
    lki_FileRetrieverC::Terminate();
    EXPECT_EQ(StreamRegistryC::interface_p, &facadePrefs);
    EXPECT_EQ(StreamRegistryC::MaxRate(), 99u);
    StreamRegistryC::Terminate();
}

}  // namespace
