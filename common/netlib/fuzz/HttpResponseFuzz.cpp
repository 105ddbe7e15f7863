// libFuzzer target: the HTTP engine reading a response (status line,
// headers, body) and a GET method reading multi-range parts, over a scripted
// connection. The first byte chooses the split lengths; the response is fed
// whole and in those splits, and both runs must agree on the outcome.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/HTTPMethodC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/fuzz/PieceStream.h"
#include "common/netlib/URLC.h"

namespace {

using netfuzz::check;
using netfuzz::PieceStream;

struct TwoRanges : ByteRangesI {
    size_t Count() override { return 2; }
    ErrorT Get(size_t i, ByteRangeLenT& start, ByteRangeLenT& length) override {
        start = i * 10;
        length = 5;
        return 0;
    }
};

struct Reader : StreamWatcherC {
    void Observe(EventStreamC* s, StrNotifyT e, long p) override {
        if (e == SN_Read) {
            char b[1024];
            const sxoff_t n = static_cast<StreamC*>(s)->read(b, sizeof b);
            if (n > 0) body.append(b, static_cast<size_t>(n));
        }
        if (e == SN_Close) closed = true;
        if (e == SN_Connect) status = static_cast<int>(p);
    }
    StrNotifyT Watching(EventStreamC*) override { return SN_Read | SN_Connect | SN_Close | SN_Report | SN_Error; }
    std::string body;
    bool closed = false;
    int status = 0;
};

struct OutcomeT {
    int state;
    ErrorT error;
    int status;
    std::string body;
    bool operator==(const OutcomeT& o) const {
        return state == o.state && error == o.error && status == o.status && body == o.body;
    }
};

OutcomeT run(const std::string& response, size_t seed, bool ranges) {
    std::vector<std::string> pieces;
    size_t at = 0, r = seed;
    while (at < response.size()) {
        const size_t n = seed == 0 ? response.size() : 1 + (r % 13);
        r = r * 1103515245u + 12345u;
        pieces.push_back(response.substr(at, n));
        at += n;
    }
    PieceStream* raw = new PieceStream(pieces);
    BufferedStreamC* buffered = new BufferedStreamC(raw, 512, nullptr);
    URLC url("http://127.0.0.1/", nullptr);
    NetParamC param;
    TwoRanges two;
    if (ranges) param.byte_ranges = &two;
    HTTPC* http = new HTTPC(buffered, &url, false, nullptr, nullptr, &param, nullptr, nullptr, "Keep-Alive");
    Reader reader;
    HTTPGetC* get = new HTTPGetC(http, "127.0.0.1", "/", &reader);
    http->Start();
    http->Writable();
    for (int i = 0; i < 100000 && !reader.closed && http->state != HttpIdle && http->state != HttpBad; ++i) {
        http->Observe(buffered, SN_Read, 0);
        http->PollOrFd(SN_Read);
        if (raw->next >= raw->pieces.size() && buffered->BufferCount() == 0 && i > 20000) break;
    }
    OutcomeT out{http->state, http->ErrorCode(), http->Response(), reader.body};
    get->SetWatcher(nullptr);
    get->stream = nullptr;
    delete get;
    http->SetWatcher(nullptr);
    http->Destroy();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t seed = 1 + data[0];
    const bool ranges = (data[0] & 1) != 0;
    const std::string response(reinterpret_cast<const char*>(data + 1), size - 1);
    const OutcomeT whole = run(response, 0, ranges);
    const OutcomeT split = run(response, seed, ranges);
    check(whole == split);
    return 0;
}
