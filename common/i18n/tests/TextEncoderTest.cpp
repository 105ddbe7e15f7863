// Encoders: output forms, lossy reports, kept bytes across blocks, measured
// lengths that equal what is written, and short outputs.
#include <gtest/gtest.h>

#include <memory>

#include "common/i18n/TextEncoderI.h"
#include "common/i18n/TextEncodingI.h"
#include "common/i18n/WCharTextEncoderC.h"
#include "common/i18n/tests/EncodingTestUtil.h"

using namespace enctest;

namespace {

BytesT units32(std::initializer_list<UCS4T> values) {
    BytesT out;
    for (UCS4T v : values) {
        const wchar_t w = static_cast<wchar_t>(v);
        out += BytesT(reinterpret_cast<const U8BitT*>(&w), sizeof w);
    }
    return out;
}

struct EncodeCaseT {
    const char* what;
    TextEncodingI* encoding;
    BytesT in;
    BytesT out;
    bool lossy;
};

TEST(Encoders, FormsAndLossyFlags) {
    const BytesT e9 = bytes({0xC3, 0xA9});
    const BytesT zhong = bytes({0xE4, 0xB8, 0xAD});
    const BytesT grin = bytes({0xF0, 0x9F, 0x98, 0x80});
    const BytesT above = bytes({0xF4, 0x90, 0x80, 0x80});  // 0x110000
    const BytesT surrogate = bytes({0xED, 0xA0, 0x80});
    const BytesT fiveByte = bytes({0xF8, 0x88, 0x80, 0x80, 0x80});
    const BytesT fffd = bytes({0xEF, 0xBF, 0xBD});
    const EncodeCaseT cases[] = {
        {"ascii plain", TextEncodingI::ASCII(), bytes("Az"), bytes("Az"), false},
        {"ascii e-acute", TextEncodingI::ASCII(), e9, bytes("~"), true},
        {"ascii mixed", TextEncodingI::ASCII(), bytes("A") + zhong + bytes("B"), bytes("A~B"),
         true},
        {"latin1 e-acute", TextEncodingI::LATIN1(), e9, bytes({0xE9}), false},
        {"latin1 U+00FF", TextEncodingI::LATIN1(), bytes({0xC3, 0xBF}), bytes({0xFF}), false},
        {"latin1 U+0100", TextEncodingI::LATIN1(), bytes({0xC4, 0x80}), bytes("~"), true},
        {"latin1 U+4E2D", TextEncodingI::LATIN1(), zhong, bytes("~"), true},
        {"utf16be grin", TextEncodingI::UTF16BE(), grin, bytes({0xD8, 0x3D, 0xDE, 0x00}), false},
        {"utf16 grin", TextEncodingI::UTF16(), grin, bytes({0x3D, 0xD8, 0x00, 0xDE}), false},
        {"utf16le grin", TextEncodingI::UTF16LE(), grin, bytes({0x3D, 0xD8, 0x00, 0xDE}), false},
        {"utf16le A", TextEncodingI::UTF16LE(), bytes("A"), bytes({0x41, 0x00}), false},
        {"utf16be A", TextEncodingI::UTF16BE(), bytes("A"), bytes({0x00, 0x41}), false},
        {"utf16le above", TextEncodingI::UTF16LE(), above, bytes({0xFD, 0xFF}), true},
        {"utf16be above", TextEncodingI::UTF16BE(), above, bytes({0xFF, 0xFD}), true},
        {"utf16le surrogate", TextEncodingI::UTF16LE(), surrogate, bytes({0x00, 0xD8}), false},
        {"wchar_t", TextEncodingI::WCHAR(), bytes("A") + grin + fiveByte,
         units32({0x41, 0x1F600, 0x200000}), false},
        {"utf8 plain", TextEncodingI::UTF8(), bytes("A") + e9 + grin, bytes("A") + e9 + grin,
         false},
        {"sys8 plain", TextEncodingI::SYS8(), zhong, zhong, false},
        {"utf8 a real U+FFFD", TextEncodingI::UTF8(), fffd, fffd, false},
        {"utf8 five-byte value", TextEncodingI::UTF8(), fiveByte, fffd, true},
        {"utf8 surrogate value", TextEncodingI::UTF8(), surrogate, fffd, true},
        {"utf8 malformed", TextEncodingI::UTF8(), bytes({0x80, 0x41}), fffd + bytes("A"), true},
        {"ascii malformed", TextEncodingI::ASCII(), bytes({0x80, 0x41}), bytes("~A"), true},
    };
    for (const EncodeCaseT& c : cases) {
        bool lossy = !c.lossy;
        EXPECT_EQ(hex(c.out), hex(encode(c.encoding, c.in, &lossy))) << c.what;
        EXPECT_EQ(c.lossy, lossy) << c.what;
    }
}

TEST(Encoders, LengthOfNULIsTheCodeUnitLength) {
    TextEncodingI* const all[] = {TextEncodingI::ASCII(),   TextEncodingI::SYS8(),
                                  TextEncodingI::LATIN1(),  TextEncodingI::UTF8(),
                                  TextEncodingI::UTF16(),   TextEncodingI::UTF16BE(),
                                  TextEncodingI::UTF16LE(), TextEncodingI::WCHAR()};
    const U8BitT nul = 0;
    for (TextEncodingI* e : all) {
        std::unique_ptr<TextEncoderI> enc(e->getEncoder());
        EXPECT_EQ(e->getCodeUnitLength(), enc->encodedLength(&nul, 1));
        EXPECT_EQ(hex(BytesT(e->getCodeUnitLength(), 0)), hex(encode(e, bytes({0}))));
    }
}

TEST(Encoders, NoPreambleIsWritten) {
    EXPECT_EQ("41", hex(encode(TextEncodingI::UTF8(), bytes("A"))));
    EXPECT_EQ("41 00", hex(encode(TextEncodingI::UTF16(), bytes("A"))));
    EXPECT_EQ("00 41", hex(encode(TextEncodingI::UTF16BE(), bytes("A"))));
}

TEST(Encoders, ToEncoding) {
    struct {
        TextEncodingI* encoding;
        TextEncodingI* reported;
    } const cases[] = {
        {TextEncodingI::ASCII(), TextEncodingI::ASCII()},
        {TextEncodingI::SYS8(), TextEncodingI::UTF8()},
        {TextEncodingI::LATIN1(), TextEncodingI::LATIN1()},
        {TextEncodingI::UTF8(), TextEncodingI::UTF8()},
        {TextEncodingI::UTF16(), TextEncodingI::UTF16()},
        {TextEncodingI::UTF16BE(), TextEncodingI::UTF16BE()},
        {TextEncodingI::UTF16LE(), TextEncodingI::UTF16LE()},
        {TextEncodingI::WCHAR(), TextEncodingI::WCHAR()},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TextEncoderI> enc(c.encoding->getEncoder());
        EXPECT_EQ(c.reported, enc->toEncoding());
    }
}

// "A", U+00E9, U+4E2D, U+1F600, NUL, "Z" and how each encoder writes it.
const BytesT c_text =
    bytes({0x41, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80, 0x00, 0x5A});

struct TargetT {
    const char* name;
    TextEncodingI* encoding;
    BytesT out;
    bool lossy;
};

std::vector<TargetT> targets() {
    return {
        {"ascii", TextEncodingI::ASCII(), bytes({0x41, '~', '~', '~', 0x00, 0x5A}), true},
        {"latin1", TextEncodingI::LATIN1(), bytes({0x41, 0xE9, '~', '~', 0x00, 0x5A}), true},
        {"utf8", TextEncodingI::UTF8(), c_text, false},
        {"utf16", TextEncodingI::UTF16(),
         bytes({0x41, 0, 0xE9, 0, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 0x5A, 0}), false},
        {"utf16be", TextEncodingI::UTF16BE(),
         bytes({0, 0x41, 0, 0xE9, 0x4E, 0x2D, 0xD8, 0x3D, 0xDE, 0x00, 0, 0, 0, 0x5A}), false},
        {"wchar_t", TextEncodingI::WCHAR(), units32({0x41, 0xE9, 0x4E2D, 0x1F600, 0, 0x5A}), false},
    };
}

TEST(BlockEncoding, EverySplitPoint) {
    for (const TargetT& t : targets()) {
        bool lossy = !t.lossy;
        ASSERT_EQ(hex(t.out), hex(encode(t.encoding, c_text, &lossy))) << t.name;
        EXPECT_EQ(t.lossy, lossy) << t.name;
        for (size_t i = 0; i <= c_text.size(); ++i) {
            for (size_t j = i; j <= c_text.size(); ++j) {
                EXPECT_EQ(hex(t.out), hex(encodeBlocks(t.encoding, split(c_text, {i, j}))))
                    << t.name << " cut at " << i << " and " << j;
            }
        }
        for (size_t k = 1; k <= c_text.size(); ++k) {
            EXPECT_EQ(hex(t.out), hex(encodeBlocks(t.encoding, pieces(c_text, k))))
                << t.name << " in pieces of " << k;
        }
    }
}

TEST(BlockEncoding, SplitCharacterIsKept) {
    std::unique_ptr<TextEncoderI> enc(TextEncodingI::UTF16BE()->getEncoder());
    const BytesT first = bytes({0xE4, 0xB8});
    U8BitT out[8];
    EXPECT_EQ(0u, enc->encodedLength(first.data(), first.size()));
    EXPECT_EQ(0u, enc->encode(first.data(), first.size(), out, sizeof out, nullptr));
    EXPECT_EQ("4E 2D 00 41", hex(encodeBlock(*enc, bytes({0xAD, 0x41}))));
}

// Less room than measured: never past bufLen, whole units only, a prefix.
TEST(BlockEncoding, ShortOutputNeverOverruns) {
    for (const TargetT& t : targets()) {
        const size_t unit = t.encoding->getCodeUnitLength();
        for (size_t room = 0; room <= t.out.size(); ++room) {
            std::unique_ptr<TextEncoderI> enc(t.encoding->getEncoder());
            BytesT out(room + c_guardLen, c_guard);
            const size_t written =
                enc->encode(c_text.data(), c_text.size(), out.data(), room, nullptr);
            ASSERT_LE(written, room) << t.name;
            EXPECT_EQ(0u, written % unit) << t.name << " room " << room;
            EXPECT_EQ(BytesT(c_guardLen, c_guard), out.substr(room)) << t.name << " room " << room;
            EXPECT_EQ(hex(t.out.substr(0, written)), hex(out.substr(0, written)))
                << t.name << " room " << room;
        }
    }
}

TEST(WCharEncoder, EncodeWChars) {
    size_t count = 99;
    bool lossy = true;
    size_t used = 0;
    const BytesT in = c_text + bytes({0xE4, 0xB8});  // ends in an incomplete character
    std::unique_ptr<wchar_t[]> w(
        WCharTextEncoderC::encodeWChars(in.data(), in.size(), &count, &lossy, &used));
    ASSERT_NE(nullptr, w.get());
    EXPECT_EQ(6u, count);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(c_text.size(), used);
    const wchar_t expected[] = {0x41, 0xE9, 0x4E2D, 0x1F600, 0, 0x5A};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(expected[i], w[i]) << i;

    std::unique_ptr<wchar_t[]> empty(
        WCharTextEncoderC::encodeWChars(nullptr, 0, &count, nullptr, nullptr));
    EXPECT_NE(nullptr, empty.get());
    EXPECT_EQ(0u, count);
}

}  // namespace
