#include "common/i18n/WCharTextEncoderC.h"

#include <cstring>

#include "common/i18n/CharWalk.h"
#include "common/i18n/TextEncodingI.h"

namespace {

size_t walkWChars(const UTF8T* in, size_t n, size_t* used, U8BitT* out, size_t room, bool* lossy,
                  bool measure) {
    return EncodeWalk(in, n, used, out, room, lossy, measure,
                      [](UCS4T c, U8BitT* buf, bool* charLossy) {
                          const wchar_t w = static_cast<wchar_t>(c);
                          std::memcpy(buf, &w, sizeof w);
                          *charLossy = false;
                          return sizeof w;
                      });
}

}  // namespace

WCharTextEncoderC::WCharTextEncoderC(TextEncodingI*) {}

TextEncodingI* WCharTextEncoderC::toEncoding() const { return TextEncodingI::WCHAR(); }

size_t WCharTextEncoderC::encodedLengthWithFullCharAtStart(const UTF8T* utf8Chars,
                                                           size_t utf8ByteCount,
                                                           size_t* numBytesUsed) {
    return walkWChars(utf8Chars, utf8ByteCount, numBytesUsed, nullptr, 0, nullptr, true);
}

size_t WCharTextEncoderC::encodeWithFullCharAtStart(const UTF8T* utf8Chars, size_t utf8ByteCount,
                                                    U8BitT* bytes, size_t bufLen, bool* wasLossy,
                                                    size_t* inputBytesUsed) {
    return walkWChars(utf8Chars, utf8ByteCount, inputBytesUsed, bytes, bufLen, wasLossy, false);
}

// Each complete character takes at least one input byte, so utf8ByteCount
// units always suffice.
wchar_t* WCharTextEncoderC::encodeWChars(const UTF8T* utf8Chars, size_t utf8ByteCount,
                                         size_t* numWChars, bool* wasLossy, size_t* numBytesUsed) {
    wchar_t* wchars = new wchar_t[utf8ByteCount + 1];
    const size_t written =
        walkWChars(utf8Chars, utf8ByteCount, numBytesUsed, reinterpret_cast<U8BitT*>(wchars),
                   utf8ByteCount * sizeof(wchar_t), wasLossy, false);
    if (numWChars != nullptr) *numWChars = written / sizeof(wchar_t);
    return wchars;
}
