// libFuzzer target: the buffered stream's line mode over random bytes fed in
// random splits. The first bytes choose the buffer size, the read size and
// the split lengths; the rest is the feed. What is handed out must be the
// whole feed in order, each piece a whole line, a part of a long line
// (at least half the buffer), a read of the full size asked, or the tail.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/fuzz/PieceStream.h"

using netfuzz::check;
using netfuzz::PieceStream;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int half = 1 + data[0] % 64;         // buffers of 2..128 bytes
    const sxoff_t n = 1 + data[1] % 200;       // read size
    const unsigned seed = data[2] | (data[3] << 8);
    const std::string feed(reinterpret_cast<const char*>(data + 4), size - 4);
    std::vector<std::string> pieces;
    unsigned r = seed;
    for (size_t at = 0; at < feed.size();) {
        r = r * 1103515245u + 12345u;
        const size_t len = 1 + (r >> 16) % 17;
        pieces.push_back(feed.substr(at, len));
        at += len;
    }
    BufferedStreamC b(new PieceStream(pieces), half, nullptr);
    std::string out;
    std::vector<char> dst(static_cast<size_t>(n));
    std::vector<std::string> got;
    for (;;) {
        const sxoff_t k = b.read(dst.data(), n);
        check(k >= 0);
        if (k == 0) break;
        got.emplace_back(dst.data(), static_cast<size_t>(k));
        out += got.back();
    }
    check(out == feed);
    for (size_t i = 0; i + 1 < got.size(); ++i) {
        const std::string& s = got[i];
        const bool line = s.back() == '\n';
        const bool full = static_cast<sxoff_t>(s.size()) == n;
        // A long line's part: the buffer was at least half full (it may
        // have grown to twice the read size).
        const bool longPart = s.size() >= static_cast<size_t>(half);
        check(line || full || longPart);
    }
    return 0;
}
