// libFuzzer target: decodes arbitrary bytes in every encoding, block by
// block, and re-encodes the text in every encoding. Checks that measured
// lengths equal what is written, that the decoded text is whole characters
// (well-formed UTF-8 except from wide characters), and that no conversion
// writes past its output.
//
// The first input byte chooses the block size (1 to 32); the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/i18n/TextDecoderI.h"
#include "common/i18n/TextEncoderI.h"
#include "common/i18n/TextEncodingI.h"
#include "common/i18n/Unicode.h"

namespace {

const U8BitT c_guard = 0xA5;
const size_t c_guardLen = 16;

void check(bool ok) {
    if (!ok) abort();
}

std::vector<TextEncodingI*> encodings() {
    return {TextEncodingI::ASCII(),   TextEncodingI::SYS8(),  TextEncodingI::LATIN1(),
            TextEncodingI::UTF8(),    TextEncodingI::UTF16(), TextEncodingI::UTF16BE(),
            TextEncodingI::UTF16LE(), TextEncodingI::WCHAR()};
}

// Output with guard bytes behind room; checks the guard afterwards.
struct GuardedT {
    explicit GuardedT(size_t room) : m_room(room), m_bytes(room + c_guardLen, c_guard) {}
    U8BitT* data() { return m_bytes.data(); }
    void checkGuard() const {
        for (size_t i = m_room; i < m_bytes.size(); ++i) check(m_bytes[i] == c_guard);
    }
    size_t m_room;
    std::vector<U8BitT> m_bytes;
};

std::vector<U8BitT> decodeInBlocks(TextEncodingI* e, const U8BitT* data, size_t size,
                                   size_t block) {
    std::unique_ptr<TextDecoderI> d(e->getDecoder());
    std::vector<U8BitT> text;
    for (size_t at = 0; at < size; at += block) {
        const size_t n = size - at < block ? size - at : block;
        const size_t len = d->decodedLength(data + at, n);
        check(len <= d->maxDecodedLength(n) + 6);
        GuardedT out(len);
        size_t chars = 0;
        const size_t written = d->decodeBytes(data + at, n, out.data(), len, &chars);
        check(written == len);
        check(chars <= written);
        out.checkGuard();
        text.insert(text.end(), out.data(), out.data() + written);
    }
    return text;
}

// Every character of the decoded text is a whole sequence that UTF8Get reads back.
void checkDecodedText(const std::vector<U8BitT>& text) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t len = UTF8CharLen(text.data() + at, text.size() - at);
        check(len <= text.size() - at);
        const UTF8T* p = text.data() + at;
        const UCS4T c = UTF8Get(p);
        check(static_cast<size_t>(p - text.data()) == at + len);
        check(UTF8Len(c) == len);
        at += len;
    }
}

void encodeInBlocks(TextEncodingI* e, const std::vector<U8BitT>& text, size_t block) {
    std::unique_ptr<TextEncoderI> enc(e->getEncoder());
    for (size_t at = 0; at < text.size(); at += block) {
        const size_t n = text.size() - at < block ? text.size() - at : block;
        const size_t len = enc->encodedLength(text.data() + at, n);
        GuardedT out(len);
        check(enc->encode(text.data() + at, n, out.data(), len, nullptr) == len);
        out.checkGuard();
    }
}

// Too little room: never past the end.
void encodeShort(TextEncodingI* e, const std::vector<U8BitT>& text, size_t room) {
    std::unique_ptr<TextEncoderI> enc(e->getEncoder());
    GuardedT out(room);
    check(enc->encode(text.data(), text.size(), out.data(), room, nullptr) <= room);
    out.checkGuard();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t block = 1 + (data[0] % 32);
    ++data;
    --size;
    for (TextEncodingI* from : encodings()) {
        const std::vector<U8BitT> text = decodeInBlocks(from, data, size, block);
        checkDecodedText(text);
        // Only the wide-character decoder lets surrogates and values above
        // 0x10FFFF through; any other output is well-formed UTF-8 already.
        if (from != TextEncodingI::WCHAR()) {
            check(decodeInBlocks(TextEncodingI::UTF8(), text.data(), text.size(), block) == text);
        }
        for (TextEncodingI* to : encodings()) {
            encodeInBlocks(to, text, block);
            encodeShort(to, text, text.size() / 2);
        }
    }
    return 0;
}
