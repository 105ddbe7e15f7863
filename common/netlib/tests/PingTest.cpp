/*
 * Checks the ping code at three levels: the checksum and packet bytes against values the tests
 * work out themselves, the parsing and bookkeeping of replies from crafted input, and the speed
 * estimate through a scripted probe that needs no network. The probe stands in for real pings by
 * answering each data size from a map, and it records the sizes and time-outs asked for, so the
 * strategy can be checked as well as the result. Some tests set static state, namely the filler
 * generator's state and the probe pointer. One test sends real pings over loopback and is skipped
 * where raw sockets are not permitted.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "common/netlib/NetAvailabilityC.h"
#include "common/netlib/NetPing.h"
#include "common/netlib/PingGroupC.h"
#include "common/netlib/PingTransactionC.h"
#include "common/string/api/StringArrayC.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/RunTool.h"

namespace {

// RFC 1071 written independently: big-endian words, then the complement.
uint16_t referenceSum(const std::vector<unsigned char>& p_Bytes, size_t p_From) {
    // Words are paired from p_From on, and an odd last byte counts as the high half of a word
    // whose low half is 0. Carries are folded back until 16 bits remain: FF FF FF gives 0xFFFF +
    // 0xFF00 = 0x1FEFF, which folds to 0xFF00, and its complement is 0x00FF.
    uint32_t sum = 0;
    for (size_t i = p_From; i < p_Bytes.size(); i += 2) {
        const uint32_t high = p_Bytes[i];
        const uint32_t low = i + 1 < p_Bytes.size() ? p_Bytes[i + 1] : 0;
        sum += (high << 8) | low;
    }
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// Reads eight bytes as little-endian by starting at the highest one, so the result does not depend
// on alignment. The caller must leave eight bytes after p_At.
uint64_t word64(const std::vector<unsigned char>& p_Bytes, size_t p_At) {
    uint64_t value = 0;
    for (int b = 7; b >= 0; --b) value = (value << 8) | p_Bytes[p_At + b];
    return value;
}

TEST(Ping, ChecksumAgainstAnIndependentSum) {
    // The empty input sums to 0 and so must give 0xFFFF. The lengths 1 and 3 exercise the odd last
    // byte, and FF FF FF also the carry.
    const std::vector<std::vector<unsigned char>> inputs = {
        {}, {0x01}, {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, {0xFF, 0xFF, 0xFF}, {0x45, 0x00, 0x00}};
    for (const auto& bytes : inputs) {
        const uint16_t ours = in_cksum(bytes.data(), bytes.size());
        unsigned char stored[2];
        std::memcpy(stored, &ours, 2);  // as the packet stores it
        const uint16_t reference = referenceSum(bytes, 0);
        // Comparing the stored bytes rather than the integers checks that in_cksum's value lands
        // in memory with the high byte first, whatever the byte order of the host.
        EXPECT_EQ(stored[0], reference >> 8);
        EXPECT_EQ(stored[1], reference & 0xFF);
    }
    // The subtraction has to borrow: 200 - 500 is -300 microseconds, which becomes 999700 with one
    // second taken, leaving 10 - 1 - 3 = 6 seconds.
    struct timeval out = {10, 200};
    const struct timeval in = {3, 500};
    tvsub(&out, &in);
    EXPECT_EQ(out.tv_sec, 6);
    EXPECT_EQ(out.tv_usec, 999700);
}

TEST(Ping, EchoRequestByteForByte) {
    // The filler comes from this static state, so setting it first makes every filler word
    // predictable.
    PingTransactionC::holdrand = 0x00C0FFEE;
    const unsigned long dataLength = 40;  // 68 bytes: eight whole words, four left over
    // The 28 extra bytes are the IPv4 header of 20 and the ICMP header of 8. Filling with 0xAA
    // makes any byte that BuildPacket leaves unwritten show up where a zero is expected.
    std::vector<unsigned char> packet(dataLength + 28, 0xAA);
    const struct timeval sent = {0x11223344, 0x55667};
    const uint32_t address = inet_addr("127.0.0.9");
    PingTransactionC::BuildPacket(packet.data(), dataLength, 127, 0x0305, address, sent);
    // The filler words in order from 0x00C0FFEE.
    std::vector<uint64_t> words;
    // Each word is the state before it advances. The unsigned 32-bit arithmetic wraps, and the
    // widened word therefore has a zero upper half.
    uint32_t state = 0x00C0FFEE;
    for (int i = 0; i < 8; ++i) {
        words.push_back(state);
        state = state * 214013u + 2531011u;
    }
    // Equal states after eight steps mean that one step was spent per whole word and none on the
    // four bytes left over.
    EXPECT_EQ(PingTransactionC::holdrand, state);
    // Total length 68 and the don't-fragment bit 0x40 stand in network order. The header checksum
    // and the source address are expected as 0; Linux fills both in when a raw socket sends a
    // ready-made header.
    const unsigned char header[] = {0x45, 0, 0, 68, 0, 0, 0x40, 0, 127, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(packet.data(), header, sizeof header));
    EXPECT_EQ(0, std::memcmp(packet.data() + 16, &address, 4));
    EXPECT_EQ(packet[20], 8);
    EXPECT_EQ(packet[21], 0);
    uint16_t identifier, sequence;
    std::memcpy(&identifier, &packet[24], 2);
    std::memcpy(&sequence, &packet[26], 2);
    EXPECT_EQ(identifier, static_cast<uint16_t>(getpid() & 0xFFFF));
    EXPECT_EQ(sequence, 0x0305);
    // The send time is two 64-bit values laid over the filler at bytes 28 to 43. It ends in the
    // middle of word 5, which covers bytes 40 to 47, so only that word's zero upper half survives.
    EXPECT_EQ(word64(packet, 28), 0x11223344u);
    EXPECT_EQ(word64(packet, 36), 0x55667u);
    // Bytes 44-47 are the zero-extension of word 5; words 6 and 7 whole.
    for (size_t i = 44; i < 48; ++i) EXPECT_EQ(packet[i], 0) << i;
    EXPECT_EQ(word64(packet, 48), words[6]);
    EXPECT_EQ(word64(packet, 56), words[7]);
    for (size_t i = 64; i < 68; ++i) EXPECT_EQ(packet[i], 0) << i;
    // The ICMP checksum over bytes 20 to the end, with its field 0.
    std::vector<unsigned char> icmp(packet);
    // The checksum was computed while its own field held 0, so the stored bytes are saved and
    // cleared in the copy before summing again.
    const unsigned char high = icmp[22], low = icmp[23];
    icmp[22] = icmp[23] = 0;
    const uint16_t reference = referenceSum(icmp, 20);
    EXPECT_EQ(high, reference >> 8);
    EXPECT_EQ(low, reference & 0xFF);
}

// The send time takes 16 bytes of data, so a data length of 15 must be turned down before anything
// else happens. A datagram socket pair takes the place of the raw socket, so that a packet sent by
// mistake could be read at the other end.
TEST(Ping, ShortSendSendsNothing) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
    PingTransactionC host(StringC("127.0.0.1", StringC::CC_ASCII), pair[0], 0);
    const uint32_t before = PingTransactionC::holdrand;
    EXPECT_EQ(host.Send(100, 15, 64, 1), -1);
    EXPECT_EQ(PingTransactionC::holdrand, before);  // no packet was even built
    EXPECT_EQ(host.m_IpAddress, 0u);                // nor the name looked up
    char byte;
    // MSG_DONTWAIT makes the empty queue return -1 at once instead of blocking the test.
    EXPECT_EQ(recv(pair[1], &byte, 1, MSG_DONTWAIT), -1);
    close(pair[0]);
    close(pair[1]);
}

TEST(Ping, CompleteAndResults) {
    PingTransactionC host(StringC("127.0.0.1", StringC::CC_ASCII), -1, 1);
    // The address is only compared after the lookup has finished; without the wait the checks
    // below could run against an unresolved host.
    host.WaitForIPLookup();
    ASSERT_EQ(host.m_IpAddress, inet_addr("127.0.0.1"));
    // A reply from another source is reported as an error, yet its round trip is still recorded.
    // The same holds for the duplicate below, which replaces the time with 11.
    EXPECT_EQ(host.Complete(inet_addr("127.0.0.2"), 7), c_errPingOtherSource);
    EXPECT_EQ(host.GetRTT(), 7u);
    // Putting back the mark for no reply makes the next Complete count as the first one; otherwise
    // it would be reported as a duplicate.
    host.m_RTT = PingTransactionC::c_noRTT;
    EXPECT_EQ(host.Complete(inet_addr("127.0.0.1"), 9), 0);
    EXPECT_EQ(host.Complete(inet_addr("127.0.0.1"), 11), c_errPingDuplicate);
    EXPECT_EQ(host.GetRTT(), 11u);
    // With the address set to all ones the host counts as unresolved, and here the round trip
    // stays at 11 instead of becoming 13.
    host.m_IpAddress = 0xFFFFFFFFu;
    EXPECT_EQ(host.Complete(inet_addr("127.0.0.1"), 13), c_errPingUnresolved);
    EXPECT_EQ(host.GetRTT(), 11u);

    // The entry without a round trip must not count as received. minRTT starts at 0 and still ends
    // at 4, so the first reply has to set the minimum rather than be compared with that 0.
    PingResultT result = {0, 0, 0, 0, 0};
    for (unsigned long rtt : {10ul, PingTransactionC::c_noRTT, 4ul, 13ul}) {
        PingGroupC::UpdatePingResults(&result, rtt);
    }
    EXPECT_EQ(result.received, 3u);
    EXPECT_EQ(result.minRTT, 4u);
    EXPECT_EQ(result.maxRTT, 13u);
    EXPECT_EQ(result.avgRTT, 9u);  // (10 + 4) / 2 = 7, then (2 * 7 + 13) / 3
}

// A reply datagram: an IPv4 header of p_Ihl words, then the ICMP echo.
std::vector<unsigned char> reply(unsigned p_Ihl, unsigned char p_Type, uint16_t p_Id, uint16_t p_Seq,
                                 size_t p_Extra = 16) {
    // The total length and both checksums stay 0, and replies built this way are still accepted
    // below, so ParseReply does not depend on those fields.
    std::vector<unsigned char> d(p_Ihl * 4 + 8 + p_Extra, 0);
    d[0] = static_cast<unsigned char>(0x40 | p_Ihl);
    const uint32_t source = inet_addr("127.0.0.7");
    std::memcpy(&d[12], &source, 4);
    d[p_Ihl * 4] = p_Type;
    std::memcpy(&d[p_Ihl * 4 + 4], &p_Id, 2);
    std::memcpy(&d[p_Ihl * 4 + 6], &p_Seq, 2);
    const int64_t seconds = 5, micros = 6;
    // The send time is written only when all 16 bytes fit; a shorter p_Extra leaves zeros and
    // keeps the copies inside the vector.
    if (p_Extra >= 16) {
        std::memcpy(&d[p_Ihl * 4 + 8], &seconds, 8);
        std::memcpy(&d[p_Ihl * 4 + 16], &micros, 8);
    }
    return d;
}

// The calls pass round 7 and a batch of 3. The sequence number carries the round in its high byte
// and the host's index in its low byte, so 0x0702 is round 7, index 2, the last valid one, while
// 0x0703 is past the end and 0x0602 belongs to round 6.
TEST(Ping, CraftedReplies) {
    const uint16_t pid = static_cast<uint16_t>(getpid() & 0xFFFF);
    const struct {
        const char* m_what;
        std::vector<unsigned char> m_datagram;
        bool m_accepted;
    } cases[] = {
        {"a reply of this round", reply(5, 0, pid, 0x0702), true},
        {"an IPv4 header of 24 bytes", reply(6, 0, pid, 0x0702), true},
        {"an echo request", reply(5, 8, pid, 0x0702), false},
        {"another identifier", reply(5, 0, static_cast<uint16_t>(pid + 1), 0x0702), false},
        {"an earlier round", reply(5, 0, pid, 0x0602), false},
        {"an index beyond the batch", reply(5, 0, pid, 0x0703), false},
        {"28 bytes, no send time", reply(5, 0, pid, 0x0702, 0), false},
        {"one byte short of the send time", reply(5, 0, pid, 0x0702, 15), false},
        {"a header length below 20", reply(4, 0, pid, 0x0702), false},
        {"a header length beyond the datagram", reply(15, 0, pid, 0x0702, 0), false},
    };
    for (const auto& c : cases) {
        PingReplyT parsed = {};
        EXPECT_EQ(PingGroupC::ParseReply(c.m_datagram.data(), c.m_datagram.size(), 7, 3, parsed) != 0,
                  c.m_accepted)
            << c.m_what;
        if (c.m_accepted) {
            EXPECT_EQ(parsed.m_Index, 2u);
            EXPECT_EQ(parsed.m_Source, inet_addr("127.0.0.7"));
            EXPECT_EQ(parsed.m_SendTime.tv_sec, 5);
            EXPECT_EQ(parsed.m_SendTime.tv_usec, 6);
        }
    }
}

// Answers each data size with a fixed round trip, or never (absent).
class ScriptedProbeC : public NetPingProbeI {
public:
    explicit ScriptedProbeC(std::map<unsigned long, unsigned long> p_Rtt, bool p_Socket = true)
        : m_Rtt(std::move(p_Rtt)), m_Socket(p_Socket) {}
    // Only the results are reset. The tries and time-outs pile up across Clear, so they describe a
    // whole estimate.
    void Clear() override { m_Result = PingResultT{0, 0, 0, 0, 0}; }
    BooleanT Ping(unsigned long p_TimeOut, unsigned long p_DataLength) override {
        // The try is noted before the socket check, so that a probe without a socket still shows
        // how often it was asked.
        m_Tries[p_DataLength]++;
        m_TimeOuts.push_back(p_TimeOut);
        // Returning 0 without counting a sent packet means that no ping was possible; a missing
        // map entry returns 1 with nothing received, which means silence.
        if (!m_Socket) return 0;
        ++m_Result.sent;
        const auto found = m_Rtt.find(p_DataLength);
        if (found != m_Rtt.end()) PingGroupC::UpdatePingResults(&m_Result, found->second);
        return 1;
    }
    PingResultT Results() override { return m_Result; }

    std::map<unsigned long, unsigned long> m_Rtt;
    bool m_Socket;
    PingResultT m_Result = {0, 0, 0, 0, 0};
    std::map<unsigned long, int> m_Tries;
    std::vector<unsigned long> m_TimeOuts;
};

// A size that answers is tried four times, a silent one twice before the next smaller is taken,
// and silence at 16 ends the estimate. With two different round trips the speed comes from the
// differences: 16 in 10 and 450 in 20 give 434 * 16000 / 10 = 694400. With equal round trips, or
// only the 16-byte answer, one size is used alone. A round trip of 0 divides by 1, and 704000 /
// 2000000, which would round down to 0, is raised to 1.
TEST(Ping, SpeedEstimates) {
    const struct {
        const char* m_what;
        std::map<unsigned long, unsigned long> m_rtt;
        uint64_t m_speed;
        std::map<unsigned long, int> m_tries;
        NetMeasureT m_outcome = NET_MEASURE_ANSWERED;
    } cases[] = {
        {"every size answers", {{16, 10}, {1450, 30}, {950, 25}, {450, 20}, {250, 15}},
         (1450 - 16) * 16000 / 20, {{16, 4}, {1450, 4}}},
        {"only 16 and 450", {{16, 10}, {450, 20}}, (450 - 16) * 16000 / 10,
         {{16, 4}, {1450, 2}, {950, 2}, {450, 4}}},
        {"large equals small", {{16, 5}, {1450, 5}}, (1450 * 16000 + 448000) / 5, {{16, 4}, {1450, 4}}},
        {"round trips of 0", {{16, 0}, {1450, 0}}, 1450 * 16000 + 448000, {{16, 4}, {1450, 4}}},
        {"only the 16-byte probe", {{16, 8}}, (16 * 16000 + 448000) / 8,
         {{16, 4}, {1450, 2}, {950, 2}, {450, 2}, {250, 2}}},
        {"a huge round trip", {{16, 2000000}}, 1, {{16, 4}, {1450, 2}, {950, 2}, {450, 2}, {250, 2}}},
        {"no answer", {}, 0, {{16, 2}}, NET_MEASURE_NO_ANSWER},
    };
    for (const auto& c : cases) {
        ScriptedProbeC probe(c.m_rtt);
        // No row expects this starting value, so each one proves that the outcome was written.
        NetMeasureT outcome = NET_MEASURE_IMPOSSIBLE;
        EXPECT_EQ(NetAvailabilityC::EstimateSpeed(probe, &outcome), c.m_speed) << c.m_what;
        EXPECT_EQ(probe.m_Tries, c.m_tries) << c.m_what;
        EXPECT_EQ(outcome, c.m_outcome) << c.m_what;
    }
    // The time-outs narrow to the measured round trip.
    ScriptedProbeC narrowing({{16, 10}, {1450, 30}});
    NetAvailabilityC::EstimateSpeed(narrowing);
    // The 16-byte size goes first with the widest limit. Once a size has answered, its remaining
    // tries wait 200 longer than the measured round trip: 210 after 10, and 230 after 30.
    EXPECT_EQ(narrowing.m_TimeOuts,
              (std::vector<unsigned long>{5000, 210, 210, 210, 1444, 230, 230, 230}));
    // No raw socket: one try, nothing measured, told apart from no answer.
    ScriptedProbeC closed({{16, 10}}, false);
    NetMeasureT outcome = NET_MEASURE_ANSWERED;
    EXPECT_EQ(NetAvailabilityC::EstimateSpeed(closed, &outcome), 0u);
    EXPECT_EQ(closed.m_Tries, (std::map<unsigned long, int>{{16, 1}}));
    EXPECT_EQ(outcome, NET_MEASURE_IMPOSSIBLE);
}

TEST(Ping, AvailabilityAnswers) {
    EXPECT_TRUE(NetAvailabilityC::IsConnected());
    unsigned long flags = 0;
    EXPECT_TRUE(NetAvailabilityC::IsAlive(&flags));
    EXPECT_EQ(flags, 3u);
    EXPECT_TRUE(NetAvailabilityC::IsAlive());
    EXPECT_EQ(NetAvailabilityC::GetNetMask("eth0"), 0xFFFFFFFF);
    NetMeasureT outcome = NET_MEASURE_ANSWERED;
    // A second argument of 0 gives an impossible measurement, while a null host name gives no
    // answer. The second check starts from the value the first one left, so it too proves a write.
    EXPECT_EQ(NetAvailabilityC::ConnectionSpeed("127.0.0.1", 0, &outcome), 0u);
    EXPECT_EQ(outcome, NET_MEASURE_IMPOSSIBLE);
    EXPECT_EQ(NetAvailabilityC::ConnectionSpeed(nullptr, 1, &outcome), 0u);
    EXPECT_EQ(outcome, NET_MEASURE_NO_ANSWER);
}

TEST(Ping, ConnectionSpeedOverTheTestProbe) {
    const struct {
        const char* m_what;
        std::map<unsigned long, unsigned long> m_rtt;
        bool m_socket;
        uint64_t m_speed;
        NetMeasureT m_outcome;
    } cases[] = {
        {"answers", {{16, 8}}, true, (16 * 16000 + 448000) / 8, NET_MEASURE_ANSWERED},
        {"silent", {}, true, 0, NET_MEASURE_NO_ANSWER},
        {"no socket", {{16, 8}}, false, 0, NET_MEASURE_IMPOSSIBLE},
    };
    for (const auto& c : cases) {
        ScriptedProbeC probe(c.m_rtt, c.m_socket);
        // ConnectionSpeed takes this static probe in place of real pings. It points at a local of
        // the loop and must be cleared before that local dies; the checks between are EXPECT, so a
        // failure does not skip the clearing.
        NetAvailabilityC::s_TestProbe = &probe;
        NetMeasureT outcome = NET_MEASURE_ANSWERED;
        EXPECT_EQ(NetAvailabilityC::ConnectionSpeed("127.0.0.1", 1, &outcome), c.m_speed) << c.m_what;
        EXPECT_EQ(outcome, c.m_outcome) << c.m_what;
        NetAvailabilityC::s_TestProbe = nullptr;
    }
}

TEST(Ping, LiveLoopback) {
    // Opened only to find out whether the process may use raw sockets, then closed, since the
    // group does its own sending.
    const int probe = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (probe < 0) GTEST_SKIP() << "no right to open raw sockets";
    close(probe);
    StringArrayC hosts;
    hosts.add(StringC("127.0.0.1", StringC::CC_ASCII));
    PingGroupC group(&hosts);
    ASSERT_TRUE(group.DoPing(2000, 2, 56, 64));
    const PingResultT* result = group.GetPingResults(0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->sent, 2u);
    EXPECT_EQ(result->received, 2u);
    EXPECT_GE(NetAvailabilityC::ConnectionSpeed("127.0.0.1", 1), 1u);
    // The driver prints the same measurement.
    const testsupport::ToolResultT speed = testsupport::runTool({NETLIB_TRANSFER, "speed", "127.0.0.1"});
    EXPECT_EQ(speed.m_status, 0);
    // strtoull yields 0 when the output does not begin with a number, so an error text in place of
    // a speed fails here too.
    EXPECT_GE(std::strtoull(speed.m_out.c_str(), nullptr, 10), 1u) << speed.m_out;
}

}  // namespace

namespace {

TEST(Ping, BrokenPreconditionsGoThroughTheAssertionHandler) {
    // The handler is told to continue, so each call must also survive its failed assertion and
    // return its fallback value. The function reports through its return value, which arrives as
    // run.code: 2, 3 or 4 names the step that went wrong.
    const testsupport::AssertRunT run = testsupport::runAsserting("ASSERT_CONTINUE", []() {
        PingGroupC none(nullptr);  // left empty
        if (none.m_NumHost != 0 || none.DoPing(10, 1, 16, 64)) return 2;
        StringArrayC hosts;
        hosts.add(StringC("127.0.0.1", StringC::CC_ASCII));
        PingGroupC one(&hosts);
        if (one.DoPing(10, 0, 16, 64)) return 3;
        // With one host, index 1 is the first one past the end.
        if (one.GetPingResults(1) != nullptr) return 4;
        return 0;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.code, 0);
    // One condition text for each broken call: the null host list, the ping count of 0 and the
    // index past the end.
    for (const char* text : {"p_HostName", "p_PingCount > 0 && m_PingTransaction", "p_Index < m_NumHost"}) {
        EXPECT_TRUE(testsupport::logged(run, text)) << text << ": " << run.log;
    }
    EXPECT_NE(run.log.find("file pinggrp"), std::string::npos) << run.log;
}

}  // namespace
