/*
 * Pings a list of hosts over one raw ICMP socket and keeps sent, received and round-trip figures
 * for each. DoPing resolves the names, then works through the hosts in batches, sending one
 * request per host in each round and letting AwaitReplies collect the answers. The sequence number
 * ties a reply to its round and host, and the send time travels in the packet itself. Results add
 * up over calls until ClearPingResults. The transactions borrow the group's socket, which stays
 * open until they are deleted.
 */
#include "common/netlib/PingGroupC.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/netlib/PingTransactionC.h"
#include "common/string/api/StringArrayC.h"

// The group's own assertions name the source "pinggrp".
#if defined(__APPLE__)
#define PING_ASSERT(cond, text) (static_cast<void>(0), 0)
#else
#define PING_ASSERT(cond, text) ((cond) ? 1 : (assertFatal((text), "pinggrp", __LINE__), 0))
#endif

// Shared by all groups in the process, so that rounds of different groups get different tags; it
// wraps to 0 after 255.
unsigned char PingGroupC::s_GroupSeq = 0;

namespace {

const size_t c_lookupSlice = 1024;
const size_t c_receiveSlack = 136;

long elapsedMillis(const struct timeval& p_Start) {
    struct timeval now = ping_SendClock();
    tvsub(&now, &p_Start);
    return static_cast<long>(static_cast<int32_t>(now.tv_sec * 1000 + now.tv_usec / 1000));
}

// Copies the bytes because the field may not be aligned for a direct 16-bit read.
uint16_t read16(const unsigned char* p_At) {
    uint16_t value;
    std::memcpy(&value, p_At, 2);
    return value;
}

}  // namespace

PingGroupC::PingGroupC(StringArrayC* p_HostName)
    : m_PingTransaction(nullptr), m_NumHost(0), m_PingResult(nullptr), m_EventSize(50),
      m_Socket(-1) {
    if (!PING_ASSERT(p_HostName != nullptr, "p_HostName")) {
        return;
    }
    m_NumHost = p_HostName->size();
    // At least one slot is allocated, so an empty host list still leaves a non-null pointer for
    // DoPing's precondition.
    m_PingTransaction = new PingTransactionC*[m_NumHost > 0 ? m_NumHost : 1];
    m_PingResult = new PingResultT[m_NumHost > 0 ? m_NumHost : 1];
    m_Socket = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    for (size_t i = 0; i < m_NumHost; ++i) {
        m_PingTransaction[i] = new PingTransactionC((*p_HostName)[i], m_Socket, 0);
    }
    ClearPingResults();
}

PingGroupC::~PingGroupC() {
    for (size_t i = 0; m_PingTransaction != nullptr && i < m_NumHost; ++i) {
        delete m_PingTransaction[i];
    }
    delete[] m_PingTransaction;
    delete[] m_PingResult;
    if (m_Socket != -1) {
        close(m_Socket);
    }
}

void PingGroupC::ClearPingResults() {
    for (size_t i = 0; i < m_NumHost; ++i) {
        m_PingResult[i] = PingResultT{0, 0, 0, 0, 0};
    }
}

PingResultT* PingGroupC::GetPingResults(size_t p_Index) {
    if (!PING_ASSERT(p_Index < m_NumHost, "p_Index < m_NumHost")) {
        return nullptr;
    }
    return &m_PingResult[p_Index];
}

void PingGroupC::UpdatePingResults(PingResultT* p_PingResult, unsigned long p_RTT) {
    if (p_RTT == PingTransactionC::c_noRTT) {
        return;
    }
    // A cleared record holds 0 as its minimum, which no real time could undercut, so the first
    // reply sets both bounds outright.
    if (p_PingResult->received == 0 || p_RTT < p_PingResult->minRTT) {
        p_PingResult->minRTT = p_RTT;
    }
    if (p_PingResult->received == 0 || p_RTT > p_PingResult->maxRTT) {
        p_PingResult->maxRTT = p_RTT;
    }
    ++p_PingResult->received;
    // The old average is weighted by the replies before this one: with 10 and 20 the average is
    // 15, and a third reply of 30 gives (2 * 15 + 30) / 3 = 20.
    p_PingResult->avgRTT =
        ((p_PingResult->received - 1) * p_PingResult->avgRTT + p_RTT) / p_PingResult->received;
}

BooleanT PingGroupC::ParseReply(const unsigned char* p_Datagram, size_t p_Length,
                                unsigned char p_Tag, size_t p_BatchCount, PingReplyT& p_Reply) {
    if (p_Length < 20) {
        return 0;
    }
    // The low four bits of the first byte give the IP header length in 32-bit words: 0x45 means 5
    // * 4 = 20 bytes. Options make it longer, so the ICMP part has no fixed offset.
    const size_t header = static_cast<size_t>(p_Datagram[0] & 0x0F) * 4;
    if (header < 20 || p_Length < header + 8 + PingTransactionC::c_timeBytes) {
        return 0;
    }
    const unsigned char* icmp = p_Datagram + header;
    // A raw socket also receives ICMP traffic meant for other processes. Only echo replies (type
    // 0) that carry this process's identifier pass.
    if (icmp[0] != 0 || read16(icmp + 4) != static_cast<uint16_t>(getpid() & 0xFFFF)) {
        return 0;
    }
    const uint16_t sequence = read16(icmp + 6);
    // A late reply from an earlier round has another tag and is dropped; the index check keeps the
    // caller's array access within the batch.
    if ((sequence >> 8) != p_Tag || (sequence & 0xFF) >= p_BatchCount) {
        return 0;
    }
    int64_t seconds = 0;
    int64_t micros = 0;
    std::memcpy(&seconds, icmp + 8, 8);
    std::memcpy(&micros, icmp + 16, 8);
    p_Reply.m_Index = sequence & 0xFF;
    std::memcpy(&p_Reply.m_Source, p_Datagram + 12, 4);
    p_Reply.m_SendTime.tv_sec = seconds;
    p_Reply.m_SendTime.tv_usec = micros;
    return 1;
}

void PingGroupC::AwaitReplies(size_t p_BatchStart, size_t p_BatchCount, unsigned char p_Tag,
                              size_t p_Expected, unsigned long p_TimeOut,
                              unsigned long p_DataLength) {
    std::vector<unsigned char> buffer(p_DataLength + c_receiveSlack);
    const struct timeval start = ping_SendClock();
    size_t accepted = 0;
    while (accepted < p_Expected) {
        const long elapsed = elapsedMillis(start);
        // A clock set back can make the elapsed time negative; the wait then ends, as the
        // remaining time could not be computed.
        if (elapsed < 0 || static_cast<unsigned long>(elapsed) > p_TimeOut) {
            break;
        }
        struct pollfd wait = {m_Socket, POLLIN, 0};
        const unsigned long left = p_TimeOut - static_cast<unsigned long>(elapsed);
        // The cap keeps the value positive as an int, because a negative timeout would make poll
        // wait without limit.
        if (poll(&wait, 1, static_cast<int>(std::min(left, 0x7FFFFFFFul))) <= 0) {
            break;
        }
        const ssize_t got = recv(m_Socket, buffer.data(), buffer.size(), 0);
        PingReplyT reply;
        if (got <= 0 || !ParseReply(buffer.data(), static_cast<size_t>(got), p_Tag, p_BatchCount,
                                    reply)) {
            continue;
        }
        struct timeval rtt = ping_SendClock();
        tvsub(&rtt, &reply.m_SendTime);
        const long millis = static_cast<long>(rtt.tv_sec * 1000 + rtt.tv_usec / 1000);
        if (millis < 0) {
            continue;  // not a time this process sent
        }
        PingTransactionC* host = m_PingTransaction[p_BatchStart + reply.m_Index];
        // Only a reply that the transaction accepts counts towards the expected number; others
        // leave the loop waiting for the time that remains.
        if (host->Complete(reply.m_Source, static_cast<unsigned long>(millis)) == 0) {
            UpdatePingResults(&m_PingResult[p_BatchStart + reply.m_Index], host->GetRTT());
            ++accepted;
        }
    }
}

BooleanT PingGroupC::DoPing(unsigned long p_TimeOut, unsigned long p_PingCount,
                            unsigned long p_DataLength, unsigned char p_TTL) {
    if (!PING_ASSERT(p_PingCount > 0 && m_PingTransaction,
                     "p_PingCount > 0 && m_PingTransaction")) {
        return 0;
    }
    if (m_Socket == -1) {
        return 0;
    }
    const int on = 1;
    (void)setsockopt(m_Socket, IPPROTO_IP, IP_HDRINCL, &on, sizeof on);
    for (size_t slice = 0; slice < m_NumHost; slice += c_lookupSlice) {
        const size_t end = std::min<size_t>(m_NumHost, slice + c_lookupSlice);
        // The whole slice is started before the first wait, so lookups can overlap; slicing keeps
        // at most 1024 outstanding. 2500 hosts go as 1024, 1024 and 452.
        for (size_t i = slice; i < end; ++i) m_PingTransaction[i]->StartIPLookup();
        for (size_t i = slice; i < end; ++i) m_PingTransaction[i]->WaitForIPLookup();
    }
    for (size_t start = 0; start < m_NumHost; start += m_EventSize) {
        const size_t count = std::min<size_t>(m_EventSize, m_NumHost - start);
        for (unsigned long round = 0; round < p_PingCount; ++round) {
            const unsigned char tag = __atomic_add_fetch(&s_GroupSeq, 1, __ATOMIC_SEQ_CST);
            size_t sent = 0;
            for (size_t k = 0; k < count; ++k) {
                // The tag fills the high byte and the place in the batch the low one: tag 3 and k
                // 7 give 775, which ParseReply splits back into 3 and 7. A batch must therefore
                // not exceed 256 hosts.
                const unsigned short sequence = static_cast<unsigned short>(tag * 256 + k);
                if (m_PingTransaction[start + k]->Send(p_TimeOut, p_DataLength, p_TTL, sequence) >= 0) {
                    ++sent;
                }
                // Each attempt counts for the host, even a failed send, which then shows up as a
                // loss; the local count covers successful sends alone, so AwaitReplies does not
                // wait for the others.
                ++m_PingResult[start + k].sent;
            }
            AwaitReplies(start, count, tag, sent, p_TimeOut, p_DataLength);
        }
    }
    return 1;
}
