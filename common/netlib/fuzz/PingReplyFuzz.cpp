// libFuzzer target: random datagrams through the echo-reply check of the
// ping group. The first byte picks the round tag, the second the batch
// size; nothing is read outside the datagram, and an accepted reply names a
// host inside the batch.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/netlib/PingGroupC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 2048) return 0;
    const unsigned char tag = data[0];
    const size_t batch = data[1] % 51;
    // An exact-size copy, so a read past the end is seen.
    std::vector<unsigned char> datagram(data + 2, data + size);
    PingReplyT reply;
    if (PingGroupC::ParseReply(datagram.data(), datagram.size(), tag, batch, reply)) {
        if (reply.m_Index >= batch) abort();
    }
    return 0;
}
