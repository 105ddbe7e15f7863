// PingTransactionC: one pinged host of a ping group. It resolves the name
// once, builds each echo request with its own IPv4 header, sends it on the
// group's raw socket and records the round trip of the reply.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class InetAddressC;

// The byte count the socket accepted, or -1.
typedef long PingHandle;

constexpr ErrorT c_errPingUnresolved = 0xE0500005;
constexpr ErrorT c_errPingOtherSource = 0xE0500025;
constexpr ErrorT c_errPingDuplicate = 0xE0500026;

class PingTransactionC {
public:
    static constexpr unsigned long c_noRTT = ~0ul;
    // The packet's header bytes before the ICMP data.
    static constexpr size_t c_headerBytes = 28;
    // The send time carried in the data: two 64-bit fields.
    static constexpr size_t c_timeBytes = 16;

    // p_Socket is the group's (not owned).
    PingTransactionC(StringC p_HostName, int p_Socket, BooleanT p_StartLookupNow);
    ~PingTransactionC();
    PingTransactionC(const PingTransactionC&) = delete;
    PingTransactionC& operator=(const PingTransactionC&) = delete;

    // Makes the address object once (from the cache or a synchronous
    // look-up).
    void StartIPLookup();
    // m_IpAddress from the address object; 0xFFFFFFFF when unresolved.
    void WaitForIPLookup();
    // Sends p_DataLength + 28 bytes; -1 without sending when p_DataLength
    // is below 16, the host does not resolve or there is no socket.
    // p_TimeOut is not used.
    PingHandle Send(unsigned long p_TimeOut, unsigned long p_DataLength, unsigned char p_TTL,
                    unsigned short p_SeqNo);
    // 0, 0xE0500005 (unresolved), 0xE0500025 (another source) or 0xE0500026
    // (a reply was already recorded); m_RTT becomes p_RTT unless unresolved.
    ErrorT Complete(uint32_t p_SrcIpAddress, unsigned long p_RTT);
    unsigned long GetRTT() const { return m_RTT; }

    // Writes the echo request of p_DataLength (at least 16) data bytes into
    // p_Packet (p_DataLength + 28 bytes): the IPv4 header, the ICMP header
    // with identifier and sequence number, the send time p_SendTime and the
    // filler, the ICMP checksum last.
    static void BuildPacket(unsigned char* p_Packet, unsigned long p_DataLength,
                            unsigned char p_TTL, unsigned short p_SeqNo, uint32_t p_IpAddress,
                            const struct timeval& p_SendTime);
    // The filler's state, from 0x00C0FFEE for the process.
    static uint32_t holdrand;

    uint32_t m_IpAddress;
    StringC m_HostName;
    unsigned long m_RTT;
    int m_Socket;
    InetAddressC* m_InternetAddress;
};

// The clock of the send times: monotonic, so that a step of the time of
// day cannot make round trips negative or huge.
struct timeval ping_SendClock();
