#include "common/netlib/PingTransactionC.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "common/netlib/InetAddressC.h"
#include "common/netlib/NetPing.h"
#include "common/string/api/Sys8C.h"

uint32_t PingTransactionC::holdrand = 0x00C0FFEE;

struct timeval ping_SendClock() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    struct timeval out;
    out.tv_sec = now.tv_sec;
    out.tv_usec = now.tv_nsec / 1000;
    return out;
}

namespace {

void put16(unsigned char* p_At, uint16_t p_Value) { std::memcpy(p_At, &p_Value, 2); }

}  // namespace

PingTransactionC::PingTransactionC(StringC p_HostName, int p_Socket, BooleanT p_StartLookupNow)
    : m_IpAddress(0), m_HostName(p_HostName), m_RTT(c_noRTT), m_Socket(p_Socket),
      m_InternetAddress(nullptr) {
    if (p_StartLookupNow) {
        StartIPLookup();
    }
}

PingTransactionC::~PingTransactionC() { delete m_InternetAddress; }

void PingTransactionC::StartIPLookup() {
    if (m_InternetAddress == nullptr) {
        const Sys8C name(m_HostName);
        m_InternetAddress = new InetAddressC(name.value(), 0);
    }
}

void PingTransactionC::WaitForIPLookup() {
    StartIPLookup();
    struct in_addr address;
    m_IpAddress = inet_aton(m_InternetAddress->NumericAddress(), &address) != 0
                      ? address.s_addr
                      : 0xFFFFFFFFu;
}

void PingTransactionC::BuildPacket(unsigned char* p_Packet, unsigned long p_DataLength,
                                   unsigned char p_TTL, unsigned short p_SeqNo,
                                   uint32_t p_IpAddress, const struct timeval& p_SendTime) {
    const size_t total = p_DataLength + c_headerBytes;
    std::memset(p_Packet, 0, total);
    // The filler: one 64-bit little-endian word per whole 8 bytes.
    for (size_t at = 0; at + 8 <= total; at += 8) {
        const uint64_t word = holdrand;
        for (int b = 0; b < 8; ++b) {
            p_Packet[at + b] = static_cast<unsigned char>(word >> (8 * b));
        }
        holdrand = holdrand * 214013u + 2531011u;
    }
    std::memset(p_Packet, 0, c_headerBytes);
    p_Packet[0] = 0x45;
#if defined(__APPLE__)
    put16(p_Packet + 2, static_cast<uint16_t>(total));
    put16(p_Packet + 6, 0x4000);
#else
    put16(p_Packet + 2, htons(static_cast<uint16_t>(total)));
    put16(p_Packet + 6, htons(0x4000));
#endif
    p_Packet[8] = p_TTL;
    p_Packet[9] = IPPROTO_ICMP;
    std::memcpy(p_Packet + 16, &p_IpAddress, 4);
    p_Packet[20] = 8;  // echo request
    put16(p_Packet + 24, static_cast<uint16_t>(getpid() & 0xFFFF));
    put16(p_Packet + 26, p_SeqNo);
    const int64_t seconds = p_SendTime.tv_sec;
    const int64_t micros = p_SendTime.tv_usec;
    std::memcpy(p_Packet + 28, &seconds, 8);
    std::memcpy(p_Packet + 36, &micros, 8);
    put16(p_Packet + 22, in_cksum(p_Packet + 20, total - 20));
}

PingHandle PingTransactionC::Send(unsigned long /*p_TimeOut*/, unsigned long p_DataLength,
                                  unsigned char p_TTL, unsigned short p_SeqNo) {
    if (p_DataLength < c_timeBytes) {
        return -1;
    }
    WaitForIPLookup();
    m_RTT = c_noRTT;
    std::vector<unsigned char> packet(p_DataLength + c_headerBytes);
    BuildPacket(packet.data(), p_DataLength, p_TTL, p_SeqNo, m_IpAddress, ping_SendClock());
    if (m_Socket == -1 || m_IpAddress == 0xFFFFFFFFu) {
        return -1;
    }
    struct sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = m_IpAddress;
    return sendto(m_Socket, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to),
                  sizeof to);
}

ErrorT PingTransactionC::Complete(uint32_t p_SrcIpAddress, unsigned long p_RTT) {
    if (m_IpAddress == 0xFFFFFFFFu) {
        return c_errPingUnresolved;
    }
    const bool recorded = m_RTT != c_noRTT;
    m_RTT = p_RTT;
    if (p_SrcIpAddress != m_IpAddress) {
        return c_errPingOtherSource;
    }
    return recorded ? c_errPingDuplicate : 0;
}
