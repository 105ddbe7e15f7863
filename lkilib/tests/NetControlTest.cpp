// The network control: connection keys, the host behind a URL (through a
// proxy when one serves it), the stored or measured speed, and the
// reachability answer with its log entries. The speed measurement runs over
// the availability class's test probe; one case runs the real measurement
// in a child process without the right to open raw sockets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "common/netlib/NetAvailabilityC.h"
#include "common/netlib/PingGroupC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/RunChild.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/tests/EnvTestSupport.h"
#include "lkilib/ServerAttributesC.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "lkilib/lki_NetControlC.h"
#include "lkilib/tests/NetLogCapture.h"

namespace {

using envtest::s;
using envtest::str;

// Only the relative order is checked, so a field may change its size but not swap places with
// another.
static_assert(FIELD_OFFSET(lki_NetControlC::ConnectionHostC, hostName) <
                      FIELD_OFFSET(lki_NetControlC::ConnectionHostC, isLocal) &&
                  FIELD_OFFSET(lki_NetControlC::ConnectionHostC, isLocal) <
                      FIELD_OFFSET(lki_NetControlC::ConnectionHostC, viaProxy),
              "ConnectionHostC fields in their documented order");

// A no-break space in UTF-8, then the unit. The literal is split because a hex escape takes every
// hex digit that follows, and the "b" of "bps" would otherwise become part of it.
const char c_nbspBps[] = "\xC2\xA0" "bps";

// Echo replies of a chosen round trip, silence, or no socket at all.
class TestProbeC : public NetPingProbeI {
public:
    // ANSWERS counts a ping as sent and records a reply, SILENT counts it as sent with no reply,
    // and NO_SOCKET returns 0 without counting it as sent. The last two let the tests tell a
    // silent host from a speed that cannot be measured.
    enum ModeT { ANSWERS, SILENT, NO_SOCKET };
    explicit TestProbeC(ModeT p_Mode) : m_Mode(p_Mode) {}
    // Leaves m_Pings alone, so that counter runs over all measurements of a test, while the result
    // starts again.
    void Clear() override { m_Result = PingResultT{0, 0, 0, 0, 0}; }
    BooleanT Ping(unsigned long, unsigned long) override {
        // Counted before the mode is looked at, so an attempt without a socket is counted too.
        ++m_Pings;
        if (m_Mode == NO_SOCKET) return 0;
        ++m_Result.sent;
        // The reply is entered by the ping group's own function, so the totals are kept in the
        // same way as for a real reply.
        if (m_Mode == ANSWERS) PingGroupC::UpdatePingResults(&m_Result, 8);
        return 1;
    }
    PingResultT Results() override { return m_Result; }

    ModeT m_Mode;
    int m_Pings = 0;
    PingResultT m_Result = {0, 0, 0, 0, 0};
};

// A task environment and a log of its own; the probe in place of the
// availability class's ping group.
class NetControlTest : public ::testing::Test {
protected:
    // The probe is a local variable of the test body, so the static pointer must be reset before
    // the next test can measure through it.
    void TearDown() override { NetAvailabilityC::s_TestProbe = nullptr; }
    void set(const char* p_Name, const char* p_Value) {
        EnvPreferencesC().AddValue(s(p_Name), s(p_Value), 1);
    }
    // Only the address is kept; the probe must stay alive for as long as the test asks for speeds.
    void measureWith(TestProbeC& p_Probe) { NetAvailabilityC::s_TestProbe = &p_Probe; }
    static lki_NetControlC& control() { return lki_NetControlC::Instance(); }
    // The host table is static and keeps its entries from test to test, so tests compare against a
    // count taken at their start. For the same reason most of them use a loopback address of their
    // own, which keeps keys and stored speeds apart.
    static size_t entries() { return control().s_mConnectionHosts.size(); }
    static bool stored(const char* p_Host, unsigned long& p_Speed) {
        return ServerAttributesC::GetInstance().GetServerBandwidth(s(p_Host), p_Speed);
    }

    // The order matters: the log capture writes its options into the current environment, so the
    // context must be built first. Destruction runs the other way, and the log manager is released
    // while the context still exists.
    envtest::ContextChainT m_contexts{1};
    lkitest::NetLogCaptureT m_log;
};

TEST_F(NetControlTest, ConnectionKeys) {
    const struct {
        const char* m_url;
        const char* m_key;
    } cases[] = {
        {"http://host/dir/sub/file", "http://host/dir"},
        {"ftp://user@host:21/a/b", "ftp://user@host:21/a"},
        {"http://host/dir", "http://host/dir"},  // fewer slashes: its own key
        {"http://host", "http://host"},
        {"file:///var/up/load/x/y", "file:///var/up/load"},
        {"file:///var/up", "file:///var/up"},
        {"file://server/share/dir/x", "file://server/share"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(lki_NetControlC::ConnectionKey(c.m_url)), c.m_key) << c.m_url;
}

TEST_F(NetControlTest, NullUrls) {
    BooleanT flag = 7, proxy = 7;
    U64BitT speed = 7;
    EXPECT_EQ(control().IsReachableURL(nullptr, flag, speed), 0x80000006);
    EXPECT_EQ(control().GetConnectionInfo(nullptr, flag, speed, proxy), 0x80000006);
    // The 7s set above must survive: a null URL leaves the outputs unwritten, so a caller must
    // look at the return code before using them.
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(speed, 7u);
    EXPECT_EQ(proxy, 7);
    EXPECT_EQ(str(control().GetConnectionHostFromURL(nullptr, flag, proxy)), "");
}

TEST_F(NetControlTest, NetworkSenseOffAsksNothing) {
    TestProbeC probe(TestProbeC::ANSWERS);
    measureWith(probe);
    const size_t before = entries();
    // The option is read without regard to case, and "no" counts as false.
    for (const char* off : {"False", "no", "FALSE"}) {
        set("NetworkSense", off);
        BooleanT reachable = 0;
        U64BitT speed = 5;
        EXPECT_EQ(control().IsReachableURL("http://127.0.0.21/sense/x", reachable, speed), 0);
        EXPECT_TRUE(reachable) << off;
        // Reachable with speed 0 means that nothing was measured; it does not mean a slow host.
        EXPECT_EQ(speed, 0u) << off;
    }
    // The answer comes before a connection key is stored or a ping is sent.
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(probe.m_Pings, 0);
    // Searching without the first letter finds both "Bandwidth" and "bandwidth".
    EXPECT_EQ(m_log.text().find("andwidth"), std::string::npos) << m_log.text();
}

TEST_F(NetControlTest, ALocalPathIsFastAndNamedLocalhost) {
    BooleanT reachable = 0, local = 0, proxy = 1;
    U64BitT speed = 0;
    // The returned host name is empty for a local path; "localhost" appears only in the log entry.
    EXPECT_EQ(str(control().GetConnectionHostFromURL("file:///var/spool/up/x", local, proxy)), "");
    EXPECT_TRUE(local);
    EXPECT_FALSE(proxy);
    EXPECT_EQ(control().IsReachableURL("file:///var/spool/up/x", reachable, speed), 0);
    EXPECT_TRUE(reachable);
    // A local path gets this fixed speed; no probe is installed in this test.
    EXPECT_EQ(speed, 1000000000u);
    EXPECT_NE(m_log.text().find(std::string("Bandwidth to localhost measured as 1000000000") +
                                c_nbspBps + " which is sufficient"),
              std::string::npos)
        << m_log.text();
    set("NetworkMinSpeed", "1000000001");
    // The minimum applies to local paths too: 1000000000 is below 1000000001, so the same path is
    // now refused.
    EXPECT_EQ(control().IsReachableURL("file:///var/spool/up/x", reachable, speed), 0);
    EXPECT_FALSE(reachable);
    // A file URL with a host names that host and is not local.
    EXPECT_EQ(str(control().GetConnectionHostFromURL("file://server/share/x", local, proxy)),
              "server");
    EXPECT_FALSE(local);
}

TEST_F(NetControlTest, KeysDifferingInCaseShareOneEntry) {
    const size_t before = entries();
    BooleanT local = 1, proxy = 1;
    // Both URLs shorten to the same key apart from case, since the last part, x or y, is cut off.
    // The flags start at 1 so that the false values below show they were written.
    EXPECT_EQ(str(control().GetConnectionHostFromURL("HTTP://127.0.0.22/Dir/x", local, proxy)),
              "127.0.0.22");
    EXPECT_EQ(str(control().GetConnectionHostFromURL("http://127.0.0.22/dir/y", local, proxy)),
              "127.0.0.22");
    EXPECT_EQ(entries(), before + 1);
    EXPECT_FALSE(local);
    EXPECT_FALSE(proxy);
}

TEST_F(NetControlTest, TwoPathsOnOneHostShareOneStoredSpeed) {
    TestProbeC probe(TestProbeC::ANSWERS);
    measureWith(probe);
    const size_t before = entries();
    BooleanT reachable = 0;
    U64BitT first = 0, second = 0;
    EXPECT_EQ(control().IsReachableURL("http://127.0.0.23/one/x", reachable, first), 0);
    EXPECT_TRUE(reachable);
    const int pings = probe.m_Pings;
    // The number of pings in one measurement is left open; what counts is that the second URL adds
    // none.
    EXPECT_GT(pings, 0);
    EXPECT_GT(first, 0u);
    EXPECT_EQ(control().IsReachableURL("http://127.0.0.23/two/x", reachable, second), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(probe.m_Pings, pings) << "measured once per host";
    // Connection entries are kept by key and speeds by host, so "/one" and "/two" make two entries
    // but share one speed.
    EXPECT_EQ(entries(), before + 2);
    unsigned long speed = 0;
    EXPECT_TRUE(stored("127.0.0.23", speed));
    EXPECT_EQ(speed, first);
    const std::string log = m_log.text();
    EXPECT_NE(log.find("Note: cached bandwidth measurement is being used"), std::string::npos) << log;
    EXPECT_NE(log.find("Bandwidth to 127.0.0.23 measured as " + std::to_string(first) + c_nbspBps),
              std::string::npos)
        << log;
}

TEST_F(NetControlTest, AHostThatDoesNotAnswer) {
    TestProbeC probe(TestProbeC::SILENT);
    measureWith(probe);
    BooleanT reachable = 1;
    U64BitT speed = 9;
    // The return code is 0 even for a refused host: it reports that the question was answered, and
    // the answer is in the flag.
    EXPECT_EQ(control().IsReachableURL("http://127.0.0.24/dir/x", reachable, speed), 0);
    EXPECT_FALSE(reachable);
    EXPECT_EQ(speed, 0u);
    unsigned long kept = 9;
    // A speed of 0 is stored as a real result, so the lookup succeeds. A host that could not be
    // measured has no stored entry at all.
    EXPECT_TRUE(stored("127.0.0.24", kept)) << "a silent host stays unreachable";
    EXPECT_EQ(kept, 0u);
    // The test sets no minimum, so the 1 in this text is the default, and the measured 0 is below
    // it.
    EXPECT_NE(m_log.text().find(std::string("Server 127.0.0.24 has been considered and discarded as a "
                                            "source for downloading packages because a bandwidth of "
                                            "just 0") +
                                c_nbspBps + " has been measured to it; this bandwidth is lower than "
                                            "the current NetworkMinSpeed setting of 1" + c_nbspBps),
              std::string::npos)
        << m_log.text();
}

TEST_F(NetControlTest, NetworkMinSpeedZeroTakesEveryMeasuredHost) {
    TestProbeC probe(TestProbeC::SILENT);
    measureWith(probe);
    set("NetworkMinSpeed", "0");
    BooleanT reachable = 0;
    U64BitT speed = 9;
    // A speed is refused only when it is lower than the minimum. Here 0 is compared with 0, so
    // even a silent host passes.
    EXPECT_EQ(control().IsReachableURL("http://127.0.0.25/dir/x", reachable, speed), 0);
    EXPECT_TRUE(reachable);
    EXPECT_EQ(speed, 0u);
    EXPECT_EQ(m_log.text().find("discarded"), std::string::npos);
}

// Without a raw socket nothing can be measured: that is not a silent host.
// The location is tried as with NetworkSense off, and no speed is stored.
TEST_F(NetControlTest, ASpeedThatCannotBeMeasured) {
    TestProbeC probe(TestProbeC::NO_SOCKET);
    measureWith(probe);
    BooleanT reachable = 0, connected = 0, proxy = 1;
    U64BitT speed = 9;
    EXPECT_EQ(control().IsReachableURL("http://127.0.0.26/dir/x", reachable, speed), 0);
    EXPECT_TRUE(reachable);
    EXPECT_EQ(speed, 0u);
    unsigned long kept = 0;
    // The failed lookup is the difference from a silent host, for which the lookup succeeds with
    // 0.
    EXPECT_FALSE(stored("127.0.0.26", kept));
    EXPECT_EQ(m_log.text().find("andwidth"), std::string::npos) << m_log.text();
    EXPECT_EQ(control().GetConnectionInfo("http://127.0.0.26/dir/x", connected, speed, proxy), 0);
    EXPECT_TRUE(connected);
    EXPECT_EQ(speed, 0u);
    EXPECT_FALSE(proxy);
}

// Inside the network start, as the upload engine asks: the proxy of the
// URL is the host, and the decision stays for the key once made.
TEST_F(NetControlTest, TheProxyIsTheHostAndItsDecisionStays) {
    TestProbeC probe(TestProbeC::ANSWERS);
    measureWith(probe);
    set("http_proxy", "http://127.0.0.27:3128");
    set("no_proxy", "127.0.0.28");
    // The proxy options change only while the network layer is stopped: they are set before this
    // start, and http_proxy is emptied between Terminate and the second Initialize.
    ASSERT_TRUE(lki_FileRetrieverC::Initialize());
    BooleanT local = 1, proxy = 0, connected = 0;
    U64BitT speed = 0;
    // The result is the proxy's host without its port, not the host named in the URL.
    EXPECT_EQ(str(control().GetConnectionHostFromURL("http://upload.example/kept/f", local, proxy)),
              "127.0.0.27");
    EXPECT_TRUE(proxy);
    EXPECT_FALSE(local);
    // An address listed in no_proxy is reached directly, so its own host is returned.
    EXPECT_EQ(str(control().GetConnectionHostFromURL("http://127.0.0.28/direct/f", local, proxy)),
              "127.0.0.28");
    EXPECT_FALSE(proxy);
    // "/kept/g" has the same key as "/kept/f" and reuses its proxy decision. The speed is that of
    // the way to the proxy, so it is stored under the proxy's address.
    EXPECT_EQ(control().GetConnectionInfo("http://upload.example/kept/g", connected, speed, proxy), 0);
    EXPECT_TRUE(proxy);
    EXPECT_GT(speed, 0u);
    unsigned long kept = 0;
    EXPECT_TRUE(stored("127.0.0.27", kept));
    lki_FileRetrieverC::Terminate();

    set("http_proxy", "");
    ASSERT_TRUE(lki_FileRetrieverC::Initialize());
    // The decision for this key outlives both the restart and the emptied option.
    EXPECT_EQ(str(control().GetConnectionHostFromURL("http://upload.example/kept/h", local, proxy)),
              "127.0.0.27");
    EXPECT_TRUE(proxy);
    // Same host but a new key, so the proxy is decided afresh and the URL now goes direct.
    EXPECT_EQ(str(control().GetConnectionHostFromURL("http://upload.example/new/h", local, proxy)),
              "upload.example");
    EXPECT_FALSE(proxy);
    lki_FileRetrieverC::Terminate();
}

// The real measurement in a child without CAP_NET_RAW (capsh drops it for
// root; any other user has no raw socket anyway).
TEST_F(NetControlTest, AChildWithoutRawSockets) {
    cmntest::TempDirT dir;
    const std::string log = dir.file("child.log");
    std::vector<std::string> argv;
    if (geteuid() == 0) {
        // capsh passes what follows "--" to a shell. There "sh" becomes $0 and the driver with its
        // arguments becomes "$@", which exec runs in place of the shell. For another user the list
        // stays empty and the driver is started directly.
        argv = {"/usr/sbin/capsh", "--drop=cap_net_raw", "--", "-c", "exec \"$@\"", "sh"};
    }
    argv.insert(argv.end(), {LKI_NETCONTROL_DRIVER, "http://127.0.0.1/upload/x", "127.0.0.1", log});
    EXPECT_EQ(testsupport::runChild(argv), "reachable=1 speed=0 stored=0\n");
    // The child logs to a file of its own, because m_log captures only this process.
    const std::string text = cmntest::readFile(log);
    EXPECT_EQ(text.find("discarded"), std::string::npos) << text;
}

}  // namespace
