// Helpers for the encoding tests: byte strings, one-shot and block-by-block
// conversions that check every measured length against what is written and
// that nothing is written past the end of the output.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/i18n/TextDecoderI.h"
#include "common/i18n/TextEncoderI.h"
#include "common/i18n/TextEncodingI.h"

namespace enctest {

typedef std::basic_string<U8BitT> BytesT;

inline BytesT bytes(std::initializer_list<int> values) {
    BytesT out;
    for (int v : values) out.push_back(static_cast<U8BitT>(v));
    return out;
}

inline BytesT bytes(const std::string& text) { return BytesT(text.begin(), text.end()); }

inline std::string text(const BytesT& b) { return std::string(b.begin(), b.end()); }

// "E4 B8 AD": byte strings compared as text read well in failures.
inline std::string hex(const BytesT& b) {
    static const char c_hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i != 0) out += ' ';
        out += c_hex[b[i] >> 4];
        out += c_hex[b[i] & 15];
    }
    return out;
}

const U8BitT c_guard = 0xA5;  // fills output space behind what may be written
const size_t c_guardLen = 16;

// Measures, then converts into exactly the measured room (plus guard bytes);
// checks that both agree and that the guard is untouched.
template <class MeasureF, class ConvertF>
BytesT convertChecked(MeasureF measure, ConvertF convert) {
    const size_t len = measure();
    BytesT out(len + c_guardLen, c_guard);
    const size_t written = convert(out.data(), len);
    EXPECT_EQ(len, written) << "measured length and output disagree";
    EXPECT_EQ(BytesT(c_guardLen, c_guard), out.substr(len)) << "written past the output";
    return out.substr(0, written < len ? written : len);
}

inline BytesT decodeBlock(TextDecoderI& decoder, const BytesT& block, size_t* numChars = nullptr) {
    return convertChecked([&] { return decoder.decodedLength(block.data(), block.size()); },
                          [&](U8BitT* out, size_t room) {
                              return decoder.decodeBytes(block.data(), block.size(), out, room,
                                                         numChars);
                          });
}

// Decodes each block with one decoder; the concatenated output.
inline BytesT decodeBlocks(TextEncodingI* encoding, const std::vector<BytesT>& blocks,
                           size_t* numChars = nullptr) {
    std::unique_ptr<TextDecoderI> decoder(encoding->getDecoder());
    BytesT out;
    size_t total = 0;
    for (const BytesT& block : blocks) {
        size_t chars = 0;
        const BytesT part = decodeBlock(*decoder, block, &chars);
        // The documented bound of a block, plus the character kept bytes complete.
        EXPECT_LE(part.size(), decoder->maxDecodedLength(block.size()) + 6);
        out += part;
        total += chars;
    }
    if (numChars != nullptr) *numChars = total;
    return out;
}

inline BytesT decode(TextEncodingI* encoding, const BytesT& in, size_t* numChars = nullptr) {
    return decodeBlocks(encoding, {in}, numChars);
}

inline BytesT encodeBlock(TextEncoderI& encoder, const BytesT& block, bool* lossy = nullptr) {
    return convertChecked([&] { return encoder.encodedLength(block.data(), block.size()); },
                          [&](U8BitT* out, size_t room) {
                              return encoder.encode(block.data(), block.size(), out, room, lossy);
                          });
}

inline BytesT encodeBlocks(TextEncodingI* encoding, const std::vector<BytesT>& blocks,
                           bool* lossy = nullptr) {
    std::unique_ptr<TextEncoderI> encoder(encoding->getEncoder());
    BytesT out;
    bool anyLossy = false;
    for (const BytesT& block : blocks) {
        bool l = false;
        out += encodeBlock(*encoder, block, &l);
        anyLossy = anyLossy || l;
    }
    if (lossy != nullptr) *lossy = anyLossy;
    return out;
}

inline BytesT encode(TextEncodingI* encoding, const BytesT& utf8, bool* lossy = nullptr) {
    return encodeBlocks(encoding, {utf8}, lossy);
}

// The input cut at the given points (sorted, within the input).
inline std::vector<BytesT> split(const BytesT& in, const std::vector<size_t>& cuts) {
    std::vector<BytesT> blocks;
    size_t from = 0;
    for (size_t cut : cuts) {
        blocks.push_back(in.substr(from, cut - from));
        from = cut;
    }
    blocks.push_back(in.substr(from));
    return blocks;
}

// The input in pieces of n bytes.
inline std::vector<BytesT> pieces(const BytesT& in, size_t n) {
    std::vector<BytesT> blocks;
    for (size_t i = 0; i < in.size(); i += n) blocks.push_back(in.substr(i, n));
    return blocks;
}

}  // namespace enctest
