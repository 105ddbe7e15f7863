// libFuzzer target: any bytes as a software tag, a component tag and the
// start of a SWID tag, whole and split at a point the first byte chooses.
// The split never changes what is read; nothing crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/error/api/ErrBufI.h"
#include "common/process/MemoryStreamC.h"
#include "tracker/trklib/IBMTAGC.h"
#include "tracker/trklib/IBMTagParserC.h"
#include "tracker/trklib/SwidTagValidatorC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

template <class TagT, class ParserT>
void readBothWays(const char* text, size_t size, size_t cut) {
    TagT whole;
    MemoryStreamC stream(reinterpret_cast<const U8BitT*>(text), size);
    const ErrorT r = whole.ParseTAGStream(stream);
    TagT split;
    ParserT parser(&split);
    const bool ok = parser.Parse(text, static_cast<int>(cut), 0) &&
                    parser.Parse(text + cut, static_cast<int>(size - cut), 0) &&
                    parser.Parse(nullptr, 0, 1);
    check(ok == (r == 0));
    if (ok) {
        check(whole.GetProductName() == split.GetProductName());
        check(whole.GetProductVersion() == split.GetProductVersion());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 64 * 1024) return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const size_t cut = length == 0 ? 0 : data[0] % (length + 1);
    readBothWays<SWTAGC, SWTAGParserC>(text, length, cut);
    readBothWays<CMPTAGC, CMPTAGParserC>(text, length, cut);
    SwidTagValidatorC validator;
    (void)validator.ParseHeader(text, length);
    getErrBuf(2)->reset();
    return 0;
}
