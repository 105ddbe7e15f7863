// The shared pieces of the ICMP echo measurement: per-host results, the
// Internet checksum and time-value subtraction.
#pragma once

#include <sys/time.h>

#include <cstddef>
#include <cstdint>

// Counts and round trips (milliseconds) of one host's echo requests.
struct PingResultT {
    unsigned long sent;
    unsigned long received;
    unsigned long minRTT;
    unsigned long maxRTT;
    unsigned long avgRTT;  // running integer average
};

// The Internet checksum of RFC 1071: 16-bit words in memory order, a
// trailing odd byte as the low byte of a word, carries folded twice, the
// ones' complement.
uint16_t in_cksum(const void* addr, size_t len);

// out -= in, borrowing one second when the microseconds go negative.
void tvsub(struct timeval* out, const struct timeval* in);
