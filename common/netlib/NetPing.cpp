#include "common/netlib/NetPing.h"

#include <cstring>

uint16_t in_cksum(const void* addr, size_t len) {
    const unsigned char* bytes = static_cast<const unsigned char*>(addr);
    uint32_t sum = 0;
    while (len > 1) {
        uint16_t word;
        std::memcpy(&word, bytes, sizeof word);
        sum += word;
        bytes += 2;
        len -= 2;
    }
    if (len == 1) {
        uint16_t word = 0;
        *reinterpret_cast<unsigned char*>(&word) = *bytes;
        sum += word;
    }
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum);
}

void tvsub(struct timeval* out, const struct timeval* in) {
    out->tv_usec -= in->tv_usec;
    if (out->tv_usec < 0) {
        --out->tv_sec;
        out->tv_usec += 1000000;
    }
    out->tv_sec -= in->tv_sec;
}
