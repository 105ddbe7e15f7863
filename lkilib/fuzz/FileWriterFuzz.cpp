// libFuzzer target: arbitrary bytes into an inflating, digesting writer
// without a file, fed whole and again in pieces whose sizes come from the
// first input byte. Both runs must agree on failure, size and digest.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "lkilib/lki_FileWriterC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

struct OutcomeT {
    bool m_failed = false;
    LongLongT m_size = 0;
    std::string m_digest;
};

OutcomeT run(const std::vector<uint8_t>& p_Data, unsigned p_Seed) {
    lki_FileWriterC writer(nullptr, true, true, nullptr, nullptr, nullptr);
    OutcomeT out;
    check(writer.Open() == STATUS_OK);
    size_t at = 0;
    unsigned state = p_Seed;
    while (at < p_Data.size() && !out.m_failed) {
        size_t n = p_Data.size() - at;
        if (p_Seed != 0) {
            state = state * 1103515245u + 12345u;
            n = std::min<size_t>(n, 1 + (state >> 16) % 64);
        }
        // A copy of exactly n bytes, so that a read past it is seen.
        std::vector<char> piece(p_Data.begin() + at, p_Data.begin() + at + n);
        const int r = writer.Write(piece.data(), static_cast<int>(n));
        check(r < 0 || static_cast<size_t>(r) == n);
        out.m_failed = r < 0;
        at += n;
    }
    if (writer.Close() != STATUS_OK) out.m_failed = true;
    out.m_failed = out.m_failed || !writer.Success();
    out.m_size = writer.Size();
    out.m_digest = writer.Digest();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 256 * 1024) return 0;
    const unsigned seed = data[0] | 1u;
    const std::vector<uint8_t> stream(data + 1, data + size);
    const OutcomeT whole = run(stream, 0);
    const OutcomeT split = run(stream, seed);
    check(whole.m_failed == split.m_failed);
    if (!whole.m_failed) {
        check(whole.m_size == split.m_size);
        check(whole.m_digest == split.m_digest);
        check(whole.m_digest.size() == 32);
    }
    if (ErrBufI* buf = getErrBuf(2)) buf->reset();
    return 0;
}
