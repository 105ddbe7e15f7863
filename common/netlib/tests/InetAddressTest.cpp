// Synchronous look-ups of InetAddressC, the address cache and the static
// helpers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "InetTestSupport.h"
#include "common/netlib/InetAddrHashTblC.h"
#include "common/netlib/URLC.h"
#include "common/testsupport/SlotIndex.h"

namespace {

using inettest::dotted;
using inettest::g_byAddrCalls;
using inettest::g_byNameCalls;
using inettest::g_clockShift;
using inettest::g_fakeByName;
using testsupport::slotAndPart;

class InetAddressTest : public inettest::InetTest {};

const char c_unknownHost[] = "no-such-host.invalid";

TEST_F(InetAddressTest, LocalhostIsLookedUpOnceAnHour) {
    InetAddressC first("localhost", false);
    EXPECT_EQ(IAS_Done, first.state);
    EXPECT_EQ(AF_INET, first.Family());
    EXPECT_EQ(dotted("127.0.0.1"), first.Address());
    EXPECT_STREQ("127.0.0.1", first.NumericAddress());
    EXPECT_STREQ("localhost", first.FullHostName());
    EXPECT_EQ(first.host_name, first.full_host_name);  // same name: shared
    EXPECT_EQ(1, g_byNameCalls);

    g_clockShift = 3599;
    InetAddressC second("localhost", false);
    EXPECT_EQ(1, g_byNameCalls);  // from the cache
    EXPECT_EQ(IAS_Done, second.state);
    EXPECT_TRUE(second == first);
    EXPECT_STREQ("localhost", second.FullHostName());
    EXPECT_EQ(nullptr, second.watcher);
    EXPECT_EQ(nullptr, second.he_link_p);

    // The entry was stored at shift 0: at 3600 seconds it has expired.
    g_clockShift = 3600;
    InetAddressC third("localhost", false);
    EXPECT_EQ(2, g_byNameCalls);
    EXPECT_EQ(IAS_Done, third.state);
    g_clockShift = 3600 + 3599;
    InetAddressC fourth("localhost", false);
    EXPECT_EQ(2, g_byNameCalls);
}

// A remembered failure is a failure: never a done object whose address is
// 255.255.255.255.
TEST_F(InetAddressTest, UnknownHostFailsAndTheFailureIsRemembered) {
    InetAddressC first(c_unknownHost, false);
    EXPECT_EQ(IAS_Failed, first.state);
    EXPECT_EQ(c_errNetResolve, first.ErrorCode());
    EXPECT_EQ(c_inetAddrUnknown, first.Address());
    EXPECT_STREQ("unknown", first.NumericAddress());
    EXPECT_STREQ(c_unknownHost, first.FullHostName());
    EXPECT_EQ(1, g_byNameCalls);
    EXPECT_EQ(0, g_byAddrCalls);

    g_clockShift = 1800;
    InetAddressC second(c_unknownHost, true);
    EXPECT_EQ(1, g_byNameCalls);
    EXPECT_EQ(IAS_Failed, second.state);
    EXPECT_EQ(c_errNetResolve, second.ErrorCode());
    EXPECT_EQ(c_inetAddrUnknown, second.Address());

    g_clockShift = 3600;
    InetAddressC third(c_unknownHost, false);
    EXPECT_EQ(2, g_byNameCalls);
    EXPECT_EQ(IAS_Failed, third.state);
}

TEST_F(InetAddressTest, CacheMatchesNamesIgnoringCase) {
    InetAddressC first("localhost", false);
    ASSERT_EQ(1, g_byNameCalls);
    const char* upper = "LOCALHOST";
    auto* entry = static_cast<InetAddressC*>(
        static_cast<HashElementC*>(InetAddressC::hash_table->HtFind(&upper)));
    // Hashing respects case: the other spelling is found only when both
    // land in the same chain.
    const UIntT chains = *InetAddressC::hash_table->size_p;
    const char* lower = "localhost";
    const bool sameChain = InetAddressC::hash_table->HtHash(chains, &upper) ==
                           InetAddressC::hash_table->HtHash(chains, &lower);
    EXPECT_EQ(sameChain, entry != nullptr);
}

TEST_F(InetAddressTest, DottedAddresses) {
    InetAddressC oneway("127.0.0.1", true);
    EXPECT_EQ(IAS_Done, oneway.state);
    EXPECT_TRUE(oneway.reverse);
    EXPECT_STREQ("lookup", oneway.Action());
    EXPECT_EQ(dotted("127.0.0.1"), oneway.Address());
    EXPECT_STREQ("127.0.0.1", oneway.FullHostName());
    EXPECT_EQ(0, g_byNameCalls);
    EXPECT_EQ(0, g_byAddrCalls);

    InetAddressC both("127.0.0.1", false);
    EXPECT_STREQ("reverse lookup", both.Action());
    EXPECT_EQ(0, g_byNameCalls);
    EXPECT_STREQ("localhost", both.FullHostName());
    EXPECT_STREQ("localhost", both.FullHostName());
    EXPECT_EQ(1, g_byAddrCalls);

    // The reverse answer was cached under the dotted name.
    InetAddressC again("127.0.0.1", false);
    EXPECT_STREQ("localhost", again.FullHostName());
    EXPECT_EQ(1, g_byAddrCalls);
    EXPECT_EQ(0, g_byNameCalls);
}

TEST_F(InetAddressTest, SpecialAndInvalidAddresses) {
    InetAddressC any("0.0.0.0", true);
    EXPECT_EQ(0, any.Address());
    EXPECT_STREQ("unspecified", any.NumericAddress());

    // Not an address: done, but with nothing to connect to or look up.
    InetAddressC bad("1.2.3.999", false);
    EXPECT_EQ(IAS_Done, bad.state);
    EXPECT_EQ(c_inetAddrUnknown, bad.Address());
    EXPECT_STREQ("unknown", bad.NumericAddress());
    EXPECT_STREQ("1.2.3.999", bad.FullHostName());
    EXPECT_EQ(0, g_byAddrCalls);

    InetAddressC none(nullptr, false);
    EXPECT_EQ(IAS_Failed, none.state);
    EXPECT_EQ(0, none.Family());
    EXPECT_STREQ("unknown", none.NumericAddress());
    EXPECT_EQ(nullptr, none.InputHostName());
    EXPECT_EQ(0, g_byNameCalls);
}

TEST_F(InetAddressTest, CopiesAreFreeAndIndependent) {
    g_fakeByName = [](const char*) { return inettest::fakeHost("canon.example", "10.1.2.3"); };
    auto* source = new InetAddressC("alias.example", true);
    ASSERT_EQ(IAS_Done, source->state);
    EXPECT_STREQ("canon.example", source->FullHostName());
    InetAddressC copy(*source);
    EXPECT_NE(source->host_name, copy.host_name);
    EXPECT_NE(source->full_host_name, copy.full_host_name);
    EXPECT_TRUE(copy == *source);
    EXPECT_EQ(-1, copy.fd);
    EXPECT_EQ(0, copy.pid);
    EXPECT_FALSE(copy.active);
    EXPECT_EQ(source->lookup_time_p->tv_sec, copy.lookup_time_p->tv_sec);
    delete source;
    EXPECT_STREQ("alias.example", copy.InputHostName());
    EXPECT_STREQ("canon.example", copy.FullHostName());
    EXPECT_STREQ("10.1.2.3", copy.NumericAddress());

    // A shared full name stays shared in the copy.
    g_fakeByName = nullptr;
    const InetAddressC failed(c_unknownHost, true);
    const InetAddressC failedCopy(failed);
    EXPECT_EQ(failedCopy.host_name, failedCopy.full_host_name);
    InetAddressC other("127.0.0.2", true);
    EXPECT_FALSE(other == failedCopy);
}

TEST_F(InetAddressTest, IsIPAddress) {
    const struct {
        const char* text;
        bool ip;
    } cases[] = {
        {"127.0.0.1", true}, {"1", true},         {"..", true},        {"", false},
        {nullptr, false},    {"1.2.3.4a", false}, {"a1.2.3.4", false}, {"1.2.3.4 ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ip, InetAddressC::IsIPAddress(c.text) != 0) << (c.text ? c.text : "<null>");
    }
}

TEST_F(InetAddressTest, GetServByName) {
    const struct {
        const char* service;
        int port;
    } cases[] = {
        {"8080", 8080}, {"80x", 80},      {"99999", 99999 & 0xFFFF},
        {"http", 80},   {"https", 443},   {"no-such-service", 65535},
        {"", 65535},    {nullptr, 65535},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.port, InetAddressC::GetServByName(c.service, "tcp"))
            << (c.service ? c.service : "<null>");
    }
}

TEST_F(InetAddressTest, LocalNames) {
    char expected[128] = {};
    ASSERT_EQ(0, gethostname(expected, sizeof expected - 1));
    std::unique_ptr<char[]> name(InetAddressC::LocalHostName());
    EXPECT_STREQ(expected, name.get());

    InetAddressC& server = InetAddressC::LocalServerName();
    EXPECT_EQ(&server, &InetAddressC::LocalServerName());
    EXPECT_STREQ("unspecified", server.NumericAddress());
    EXPECT_STREQ("0.0.0.0", server.InputHostName());
}

TEST_F(InetAddressTest, UrlHostAddress) {
    URLC url("http://127.0.0.1:8080/x", nullptr);
    InetAddressC* a = url.HostAddr();
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, url.HostAddr());
    EXPECT_EQ(dotted("127.0.0.1"), a->Address());
    EXPECT_TRUE(a->oneway);
    const URLC copy(url);
    EXPECT_EQ(nullptr, copy.host_addr);

    url.FromString("http://localhost/", nullptr);
    EXPECT_EQ(nullptr, url.host_addr);
    EXPECT_STREQ("localhost", url.HostAddr()->InputHostName());
    url.FromNative("/tmp/x");
    EXPECT_EQ(nullptr, url.host_addr);
}

TEST(InetAddrHashTblTest, HashAndMatch) {
    InetAddrHashTblC table(0);
    const char* a = "ab";
    const char* upper = "AB";
    const char* high = "\xff";
    const char* none = nullptr;
    // ('a' rotated left by 5) + 'b'; bytes count as signed.
    EXPECT_EQ((97u * 32 + 98) % 31, table.HtHash(31, &a));
    EXPECT_EQ(static_cast<UIntT>(-1) % 31, table.HtHash(31, &high));
    EXPECT_EQ(0u, table.HtHash(31, &none));
    EXPECT_TRUE(table.HtHashMatch(&a, &upper));
    EXPECT_FALSE(table.HtHashMatch(&a, &high));
    EXPECT_FALSE(table.HtHashMatch(&none, &none));
    EXPECT_TRUE(table.deletable);
    EXPECT_EQ(31u, *table.size_p);
}

// The element part comes first; callers of the stream part use the slots of
// EventStreamC. The table of the whole object follows the element's
// destructor with the four overrides in the order Interest, PollOrFd,
// Notify, SetActive.
TEST(InetAddressSlotsTest, SlotsAreThoseOfTheBases) {
    InetAddressC a(nullptr, false);
    EXPECT_EQ(static_cast<void*>(static_cast<HashElementC*>(&a)), static_cast<void*>(&a));
    EXPECT_NE(static_cast<void*>(static_cast<EventStreamC*>(&a)), static_cast<void*>(&a));
    const std::pair<long, ptrdiff_t> expected[] = {{2, 0}, {3, 0}, {4, 0}, {5, 0}};
    EXPECT_EQ(expected[0], slotAndPart(&InetAddressC::Interest));
    EXPECT_EQ(expected[1], slotAndPart(&InetAddressC::PollOrFd));
    EXPECT_EQ(expected[2], slotAndPart(&InetAddressC::Notify));
    EXPECT_EQ(expected[3], slotAndPart(&InetAddressC::SetActive));

    // Through the stream part's own slots the overrides are reached.
    a.state = IAS_Unknown;
    EventStreamC* stream = &a;
    EXPECT_EQ(SN_Read, (stream->*(&EventStreamC::Interest))());
    a.state = IAS_Failed;
    EXPECT_EQ(SN_None, (stream->*(&EventStreamC::Interest))());
}

}  // namespace
