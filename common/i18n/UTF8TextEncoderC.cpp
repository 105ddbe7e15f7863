#include "common/i18n/UTF8TextEncoderC.h"

#include "common/i18n/TextEncodingI.h"
#include "common/i18n/UTF8TextDecoderC.h"

UTF8TextEncoderC::UTF8TextEncoderC(TextEncodingI*) : decoder(new UTF8TextDecoderC()) {}

UTF8TextEncoderC::~UTF8TextEncoderC() { delete decoder; }

TextEncodingI* UTF8TextEncoderC::toEncoding() const { return TextEncodingI::UTF8(); }

size_t UTF8TextEncoderC::encodedLength(const UTF8T* utf8Chars, size_t utf8ByteCount) {
    return decoder->decodedLength(utf8Chars, utf8ByteCount);
}

size_t UTF8TextEncoderC::encode(const UTF8T* utf8Chars, size_t utf8ByteCount, U8BitT* bytes,
                                size_t bufLen, bool* wasLossy) {
    decoder->resetReplaced();
    const size_t written = decoder->decodeBytes(utf8Chars, utf8ByteCount, bytes, bufLen, nullptr);
    if (wasLossy != nullptr) *wasLossy = decoder->replacedAny();
    return written;
}
