// libFuzzer target: decodes arbitrary bytes as a chunked body, once whole
// and once in pieces cut where the first byte says; both give the same data
// and the same end, and the data is never longer than the input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/netlib/HTTPChunkedC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const size_t piece = data[0] % 7 + 1;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string whole = input;
    HTTPChunkedC one;
    whole.resize(one.Decode(&whole[0], whole.size()));
    check(whole.size() <= input.size());

    HTTPChunkedC cut;
    std::string pieces;
    for (size_t at = 0; at < input.size(); at += piece) {
        std::string part = input.substr(at, piece);
        part.resize(cut.Decode(&part[0], part.size()));
        pieces += part;
    }
    check(pieces == whole);
    check(one.Ended() == cut.Ended() && one.Broken() == cut.Broken());
    return 0;
}
