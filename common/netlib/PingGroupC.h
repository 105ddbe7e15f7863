// PingGroupC: ICMP echo requests to a list of hosts over one raw socket,
// in batches of 50 with one wait per batch and round, and the results of
// each host.
#pragma once

#include <sys/time.h>

#include <cstddef>
#include <cstdint>

#include "common/netlib/NetPing.h"
#include "common/string/api/BasicTypes.h"

class PingTransactionC;
class StringArrayC;

// What a datagram read from the socket says, once accepted.
struct PingReplyT {
    size_t m_Index;             // the host's index within its batch
    uint32_t m_Source;          // the reply's source address (network order)
    struct timeval m_SendTime;  // as carried in the request
};

class PingGroupC {
public:
    // One transaction per name, in order. Without the right to open raw
    // sockets m_Socket stays -1 and every DoPing answers false.
    explicit PingGroupC(StringArrayC* p_HostName);
    ~PingGroupC();
    PingGroupC(const PingGroupC&) = delete;
    PingGroupC& operator=(const PingGroupC&) = delete;

    // p_PingCount rounds of one request per host, p_DataLength data bytes
    // each, waiting at most p_TimeOut milliseconds per round. False when
    // there is no socket (or p_PingCount is 0), otherwise true whatever the
    // replies.
    BooleanT DoPing(unsigned long p_TimeOut, unsigned long p_PingCount,
                    unsigned long p_DataLength, unsigned char p_TTL);
    // The host's record; null for an index out of range.
    PingResultT* GetPingResults(size_t p_Index);
    void ClearPingResults();
    // Counts one round trip (all ones: none) into the record.
    static void UpdatePingResults(PingResultT* p_PingResult, unsigned long p_RTT);

    // Whether a datagram of p_Length bytes is an echo reply to this
    // process's round p_Tag for one of the p_BatchCount hosts of a batch.
    // Offsets come from the IPv4 header length; the send time must be there.
    static BooleanT ParseReply(const unsigned char* p_Datagram, size_t p_Length, unsigned char p_Tag,
                               size_t p_BatchCount, PingReplyT& p_Reply);

    PingTransactionC** m_PingTransaction;
    unsigned long m_NumHost;
    PingResultT* m_PingResult;
    const unsigned long m_EventSize;
    int m_Socket;

    // The round tag: incremented atomically once per round.
    static unsigned char s_GroupSeq;

private:
    // Reads replies until every successful send is answered or the time
    // is up.
    void AwaitReplies(size_t p_BatchStart, size_t p_BatchCount, unsigned char p_Tag,
                      size_t p_Expected, unsigned long p_TimeOut, unsigned long p_DataLength);
};
