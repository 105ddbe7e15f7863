// Decoders: malformed input, byte orders, kept bytes across blocks, and
// measured lengths that always equal what is written.
#include <gtest/gtest.h>

#include <memory>

#include "common/i18n/TextDecoderI.h"
#include "common/i18n/TextEncodingI.h"
#include "common/i18n/WCharTextDecoderC.h"
#include "common/i18n/tests/EncodingTestUtil.h"

using namespace enctest;

namespace {

const BytesT c_fffd = bytes({0xEF, 0xBF, 0xBD});

struct DecodeCaseT {
    const char* what;
    BytesT in;
    BytesT out;
    size_t chars;
};

void checkCases(TextEncodingI* encoding, const std::vector<DecodeCaseT>& cases) {
    for (const DecodeCaseT& c : cases) {
        size_t chars = 0;
        EXPECT_EQ(hex(c.out), hex(decode(encoding, c.in, &chars))) << c.what;
        EXPECT_EQ(c.chars, chars) << c.what;
    }
}

TEST(UTF8Decoder, WellFormedPassesUnchanged) {
    checkCases(
        TextEncodingI::UTF8(),
        {
            {"ascii", bytes("Az"), bytes("Az"), 2},
            {"embedded NUL", bytes({0x41, 0x00, 0x42}), bytes({0x41, 0x00, 0x42}), 3},
            {"two-byte", bytes({0xC3, 0xA9}), bytes({0xC3, 0xA9}), 1},
            {"three-byte", bytes({0xE4, 0xB8, 0xAD}), bytes({0xE4, 0xB8, 0xAD}), 1},
            {"four-byte", bytes({0xF0, 0x9F, 0x98, 0x80}), bytes({0xF0, 0x9F, 0x98, 0x80}), 1},
            {"last before surrogates", bytes({0xED, 0x9F, 0xBF}), bytes({0xED, 0x9F, 0xBF}), 1},
            {"first after surrogates", bytes({0xEE, 0x80, 0x80}), bytes({0xEE, 0x80, 0x80}), 1},
            {"U+10FFFF", bytes({0xF4, 0x8F, 0xBF, 0xBF}), bytes({0xF4, 0x8F, 0xBF, 0xBF}), 1},
            {"a real U+FFFD", c_fffd, c_fffd, 1},
            {"a preamble is not stripped", bytes({0xEF, 0xBB, 0xBF, 0x41}),
             bytes({0xEF, 0xBB, 0xBF, 0x41}), 2},
        });
}

// Other spellings of a character are refused, so that a filter on the decoded
// text (for '/', NUL, '.') cannot be passed by an overlong form.
TEST(UTF8Decoder, MalformedBecomesReplacementCharacter) {
    const BytesT a = bytes("A");
    checkCases(
        TextEncodingI::UTF8(),
        {
            {"overlong NUL", bytes({0xC0, 0x80}), c_fffd, 1},
            {"overlong slash", bytes({0xC0, 0xAF}), c_fffd, 1},
            {"overlong slash, three bytes", bytes({0xE0, 0x80, 0xAF}), c_fffd, 1},
            {"overlong, four bytes", bytes({0xF0, 0x80, 0x80, 0xAF}), c_fffd, 1},
            {"encoded surrogate", bytes({0xED, 0xA0, 0x80}), c_fffd, 1},
            {"encoded low surrogate", bytes({0xED, 0xBF, 0xBF}), c_fffd, 1},
            {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), c_fffd, 1},
            {"five-byte form", bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), c_fffd, 1},
            {"six-byte form", bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}), c_fffd, 1},
            {"lone continuation", bytes({0x80}), c_fffd, 1},
            {"FE and FF", bytes({0xFE, 0xFF}), c_fffd + c_fffd, 2},
            {"cut by an ASCII byte", bytes({0xE4, 0x41, 0x42}), c_fffd + bytes("AB"), 3},
            {"cut after two bytes", bytes({0xE4, 0xB8, 0x41}), c_fffd + a, 2},
            {"cut by a lead byte", bytes({0xC3, 0xC3, 0xA9}), c_fffd + bytes({0xC3, 0xA9}), 2},
            {"cut by NUL", bytes({0xE4, 0x00, 0x41}), c_fffd + bytes({0x00, 0x41}), 3},
        });
}

TEST(UTF8Decoder, SystemEightBitIsUTF8) {
    EXPECT_EQ(hex(c_fffd + bytes({0xE4, 0xB8, 0xAD})),
              hex(decode(TextEncodingI::SYS8(), bytes({0xC0, 0xAF, 0xE4, 0xB8, 0xAD}))));
    std::unique_ptr<TextDecoderI> d(TextEncodingI::SYS8()->getDecoder());
    EXPECT_EQ(TextEncodingI::UTF8(), d->fromEncoding());
    EXPECT_EQ(30u, d->maxDecodedLength(10));
}

TEST(UTF8Decoder, CharacterSplitAcrossBlocksIsKept) {
    std::unique_ptr<TextDecoderI> d(TextEncodingI::UTF8()->getDecoder());
    const BytesT first = bytes({0xE4, 0xB8});
    const BytesT second = bytes({0xAD, 0x41});
    size_t chars = 9;
    EXPECT_EQ(0u, d->decodedLength(first.data(), first.size()));
    UTF8T out[8];
    EXPECT_EQ(0u, d->decodeBytes(first.data(), first.size(), out, sizeof out, &chars));
    EXPECT_EQ(0u, chars);
    EXPECT_EQ(hex(bytes({0xE4, 0xB8, 0xAD, 0x41})), hex(decodeBlock(*d, second, &chars)));
    EXPECT_EQ(2u, chars);
}

TEST(UTF8Decoder, TruncatedLastCharacterOfOneShotIsDropped) {
    EXPECT_EQ("", hex(decode(TextEncodingI::UTF8(), bytes({0xE4, 0xB8}))));
    EXPECT_EQ("41", hex(decode(TextEncodingI::UTF8(), bytes({0x41, 0xF0, 0x9F, 0x98}))));
    // Decided as soon as a byte that is not a continuation byte shows up.
    EXPECT_EQ(hex(c_fffd + bytes("A")), hex(decode(TextEncodingI::UTF8(), bytes({0xE4, 0x41}))));
}

TEST(UTF8Decoder, KeptBytesThatTurnOutMalformed) {
    EXPECT_EQ(hex(c_fffd + bytes("AB")),
              hex(decodeBlocks(TextEncodingI::UTF8(), {bytes({0xE4}), bytes({0x41, 0x42})})));
    EXPECT_EQ(hex(c_fffd + bytes("A")),
              hex(decodeBlocks(TextEncodingI::UTF8(), {bytes({0xE4}), bytes({0x41})})));
    EXPECT_EQ(hex(c_fffd),
              hex(decodeBlocks(TextEncodingI::UTF8(), {bytes({0xC0}), bytes({0x80})})));
    EXPECT_EQ(hex(c_fffd), hex(decodeBlocks(TextEncodingI::UTF8(),
                                            {bytes({0xED}), bytes({0xA0}), bytes({0x80})})));
}

TEST(UTF16Decoder, ByteOrderDetection) {
    struct {
        const char* what;
        TextEncodingI* encoding;
        BytesT in;
        BytesT out;
        TextEncodingI* detected;
    } const cases[] = {
        {"BE mark", TextEncodingI::UTF16(), bytes({0xFE, 0xFF, 0x00, 0x41}), bytes("A"),
         TextEncodingI::UTF16BE()},
        {"LE mark", TextEncodingI::UTF16(), bytes({0xFF, 0xFE, 0x41, 0x00}), bytes("A"),
         TextEncodingI::UTF16LE()},
        {"no mark", TextEncodingI::UTF16(), bytes({0x41, 0x00, 0x42, 0x00}), bytes("AB"),
         TextEncodingI::UTF16LE()},
        {"no mark, big-endian text read little-endian", TextEncodingI::UTF16(), bytes({0x00, 0x41}),
         bytes({0xE4, 0x84, 0x80}), TextEncodingI::UTF16LE()},
        {"LE decoder, BE mark", TextEncodingI::UTF16LE(), bytes({0xFE, 0xFF, 0x41, 0x00}),
         bytes({0xEF, 0xBF, 0xBE, 0x41}), TextEncodingI::UTF16LE()},
        {"LE decoder, LE mark", TextEncodingI::UTF16LE(), bytes({0xFF, 0xFE, 0x41, 0x00}),
         bytes("A"), TextEncodingI::UTF16LE()},
        {"BE decoder, BE mark", TextEncodingI::UTF16BE(), bytes({0xFE, 0xFF, 0x00, 0x41}),
         bytes("A"), TextEncodingI::UTF16BE()},
        {"BE decoder, LE mark", TextEncodingI::UTF16BE(), bytes({0xFF, 0xFE, 0x00, 0x41}),
         bytes({0xEF, 0xBF, 0xBE, 0x41}), TextEncodingI::UTF16BE()},
        {"mark in the middle is a character", TextEncodingI::UTF16LE(),
         bytes({0x41, 0x00, 0xFF, 0xFE, 0x42, 0x00}), bytes({0x41, 0xEF, 0xBB, 0xBF, 0x42}),
         TextEncodingI::UTF16LE()},
        {"second mark is a character", TextEncodingI::UTF16(),
         bytes({0xFE, 0xFF, 0xFE, 0xFF, 0x00, 0x41}), bytes({0xEF, 0xBB, 0xBF, 0x41}),
         TextEncodingI::UTF16BE()},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TextDecoderI> d(c.encoding->getDecoder());
        EXPECT_EQ(c.encoding, d->fromEncoding()) << c.what;
        EXPECT_EQ(hex(c.out), hex(decodeBlock(*d, c.in))) << c.what;
        EXPECT_EQ(c.detected, d->fromEncoding()) << c.what;
    }
}

TEST(UTF16Decoder, MeasuringDecidesNothing) {
    std::unique_ptr<TextDecoderI> d(TextEncodingI::UTF16()->getDecoder());
    const BytesT in = bytes({0xFE, 0xFF, 0x00, 0x41});
    EXPECT_EQ(1u, d->decodedLength(in.data(), in.size()));
    EXPECT_EQ(1u, d->decodedLength(in.data(), in.size()));
    EXPECT_EQ(TextEncodingI::UTF16(), d->fromEncoding());
    EXPECT_EQ("41", hex(decodeBlock(*d, in)));
    EXPECT_EQ(TextEncodingI::UTF16BE(), d->fromEncoding());
}

// The mark is skipped only as the first unit of the stream, not at the start
// of a later block.
TEST(UTF16Decoder, MarkAtLaterBlockStartIsACharacter) {
    const BytesT zwnbsp = bytes({0xEF, 0xBB, 0xBF});
    EXPECT_EQ(hex(bytes("A") + zwnbsp + bytes("B")),
              hex(decodeBlocks(TextEncodingI::UTF16LE(),
                               {bytes({0x41, 0x00}), bytes({0xFF, 0xFE, 0x42, 0x00})})));
    EXPECT_EQ(hex(bytes("A") + zwnbsp),
              hex(decodeBlocks(TextEncodingI::UTF16LE(),
                               {bytes({0x41}), bytes({0x00, 0xFF}), bytes({0xFE})})));
    // A mark split over the first two blocks is still the first unit.
    EXPECT_EQ("41", hex(decodeBlocks(TextEncodingI::UTF16(),
                                     {bytes({0xFE}), bytes({0xFF, 0x00}), bytes({0x41})})));
}

TEST(UTF16Decoder, Surrogates) {
    checkCases(TextEncodingI::UTF16LE(),
               {
                   {"pair", bytes({0x3D, 0xD8, 0x00, 0xDE}), bytes({0xF0, 0x9F, 0x98, 0x80}), 1},
                   {"high then BMP", bytes({0x00, 0xD8, 0x41, 0x00}), c_fffd + bytes("A"), 2},
                   {"lone low", bytes({0x00, 0xDC, 0x41, 0x00}), c_fffd + bytes("A"), 2},
                   {"two highs then low", bytes({0x00, 0xD8, 0x3D, 0xD8, 0x00, 0xDE}),
                    c_fffd + bytes({0xF0, 0x9F, 0x98, 0x80}), 2},
                   {"embedded NUL", bytes({0x41, 0x00, 0x00, 0x00, 0x42, 0x00}),
                    bytes({0x41, 0x00, 0x42}), 3},
               });
    checkCases(TextEncodingI::UTF16BE(),
               {{"pair", bytes({0xD8, 0x3D, 0xDE, 0x00}), bytes({0xF0, 0x9F, 0x98, 0x80}), 1}});
}

TEST(UTF16Decoder, OddByteAndOpenSurrogateWait) {
    std::unique_ptr<TextDecoderI> d(TextEncodingI::UTF16LE()->getDecoder());
    const BytesT odd = bytes({0x41, 0x00, 0x42});
    EXPECT_EQ(1u, d->decodedLength(odd.data(), odd.size()));
    EXPECT_EQ("41", hex(decodeBlock(*d, odd)));
    EXPECT_EQ("42", hex(decodeBlock(*d, bytes({0x00}))));
    // A high surrogate at the end waits for its partner.
    EXPECT_EQ("", hex(decodeBlock(*d, bytes({0x3D, 0xD8}))));
    EXPECT_EQ(hex(bytes({0xF0, 0x9F, 0x98, 0x80})), hex(decodeBlock(*d, bytes({0x00, 0xDE}))));
    EXPECT_EQ(
        hex(c_fffd + bytes("A")),
        hex(decodeBlocks(TextEncodingI::UTF16LE(), {bytes({0x00, 0xD8}), bytes({0x41, 0x00})})));
}

TEST(WCharDecoder, Units) {
    const wchar_t units[] = {0x41,
                             0x0,
                             0x4E2D,
                             0x1F600,
                             0x200000,
                             0x7FFFFFFF,
                             static_cast<wchar_t>(0x80000000u),
                             static_cast<wchar_t>(0xFFFFFFFFu)};
    const BytesT in(reinterpret_cast<const U8BitT*>(units), sizeof units);
    const BytesT out = bytes({0x41, 0x00, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80, 0xF8,
                              0x88, 0x80, 0x80, 0x80, 0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}) +
                       c_fffd + c_fffd;
    checkCases(TextEncodingI::WCHAR(), {{"units", in, out, 8}});
    std::unique_ptr<TextDecoderI> d(TextEncodingI::WCHAR()->getDecoder());
    EXPECT_EQ(TextEncodingI::WCHAR(), d->fromEncoding());
    EXPECT_EQ(12u, d->maxDecodedLength(9));
}

TEST(WCharDecoder, StaticOperations) {
    const wchar_t units[] = {0x41, 0x4E2D, static_cast<wchar_t>(0x80000000u)};
    size_t used = 99;
    EXPECT_EQ(7u, WCharTextDecoderC::decodedLength(units, 3, &used));
    EXPECT_EQ(12u, used);
    UTF8T out[16];
    size_t chars = 0;
    used = 0;
    EXPECT_EQ(7u, WCharTextDecoderC::decodeWChars(units, 3, out, sizeof out, &chars, &used));
    EXPECT_EQ(3u, chars);
    EXPECT_EQ(12u, used);
    EXPECT_EQ(hex(bytes({0x41, 0xE4, 0xB8, 0xAD}) + c_fffd), hex(BytesT(out, 7)));
    EXPECT_EQ(0u, WCharTextDecoderC::decodedLength(units, 0, nullptr));
    EXPECT_EQ(0u, WCharTextDecoderC::decodeWChars(units, 0, out, sizeof out, nullptr, nullptr));
    // Room for the first character only.
    EXPECT_EQ(1u, WCharTextDecoderC::decodeWChars(units, 3, out, 3, &chars, &used));
    EXPECT_EQ(1u, chars);
    EXPECT_EQ(4u, used);
}

TEST(SingleByteDecoders, ASCIIAndLatin1) {
    checkCases(TextEncodingI::ASCII(), {{"high bytes", bytes({0x41, 0x80, 0xFF, 0x00}),
                                         bytes("A") + c_fffd + c_fffd + bytes({0x00}), 4}});
    checkCases(TextEncodingI::LATIN1(), {{"high bytes", bytes({0x41, 0xE9, 0xFF, 0x00}),
                                          bytes({0x41, 0xC3, 0xA9, 0xC3, 0xBF, 0x00}), 4}});
    std::unique_ptr<TextDecoderI> a(TextEncodingI::ASCII()->getDecoder());
    std::unique_ptr<TextDecoderI> l(TextEncodingI::LATIN1()->getDecoder());
    EXPECT_EQ(TextEncodingI::ASCII(), a->fromEncoding());
    EXPECT_EQ(TextEncodingI::LATIN1(), l->fromEncoding());
    EXPECT_EQ(30u, a->maxDecodedLength(10));
    EXPECT_EQ(20u, l->maxDecodedLength(10));
}

// A sample text in each encoding, for the split sweeps.
struct SampleT {
    const char* name;
    TextEncodingI* encoding;
    BytesT encoded;
    BytesT decoded;
    size_t chars;
};

// "A", NUL, U+00E9, U+4E2D, U+1F600, "Z".
const BytesT c_sampleUTF8 =
    bytes({0x41, 0x00, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80, 0x5A});

std::vector<SampleT> samples() {
    const wchar_t units[] = {0x41, 0x0, 0xE9, 0x4E2D, 0x1F600, 0x5A};
    const wchar_t oddUnits[] = {0x7FFFFFFF, static_cast<wchar_t>(0x80000000u), 0x41};
    const BytesT grin = bytes({0xF0, 0x9F, 0x98, 0x80});
    return {
        {"utf8", TextEncodingI::UTF8(), c_sampleUTF8, c_sampleUTF8, 6},
        {"utf8 malformed", TextEncodingI::UTF8(),
         bytes({0xE4, 0x41, 0xC0, 0xAF, 0xED, 0xA0, 0x80, 0xE4, 0xB8, 0x80, 0xF4, 0x90, 0x80, 0x80,
                0x42}),
         c_fffd + bytes("A") + c_fffd + c_fffd + bytes({0xE4, 0xB8, 0x80}) + c_fffd + bytes("B"),
         7},
        {"utf16le", TextEncodingI::UTF16LE(),
         bytes(
             {0x41, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE, 0x5A, 0x00}),
         c_sampleUTF8, 6},
        {"utf16be", TextEncodingI::UTF16BE(),
         bytes(
             {0x00, 0x41, 0x00, 0x00, 0x00, 0xE9, 0x4E, 0x2D, 0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x5A}),
         c_sampleUTF8, 6},
        {"utf16 with BE mark", TextEncodingI::UTF16(),
         bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00, 0x00, 0xE9, 0x4E, 0x2D, 0xD8, 0x3D, 0xDE, 0x00,
                0x00, 0x5A}),
         c_sampleUTF8, 6},
        {"utf16 with LE mark", TextEncodingI::UTF16(),
         bytes({0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0xE9, 0x00, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE,
                0x5A, 0x00}),
         c_sampleUTF8, 6},
        // Lone high surrogates before a pair: a kept character can end early.
        {"utf16le lone surrogates", TextEncodingI::UTF16LE(),
         bytes({0x00, 0xD8, 0x00, 0xD8, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC, 0x41, 0x00}),
         c_fffd + c_fffd + grin + c_fffd + bytes("A"), 5},
        {"utf16be lone surrogates", TextEncodingI::UTF16BE(),
         bytes({0xD8, 0x00, 0xD8, 0x3D, 0xDE, 0x00, 0xD8, 0x00}), c_fffd + grin, 2},
        {"wchar_t", TextEncodingI::WCHAR(),
         BytesT(reinterpret_cast<const U8BitT*>(units), sizeof units), c_sampleUTF8, 6},
        {"wchar_t out of range", TextEncodingI::WCHAR(),
         BytesT(reinterpret_cast<const U8BitT*>(oddUnits), sizeof oddUnits),
         bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}) + c_fffd + bytes("A"), 3},
    };
}

TEST(BlockDecoding, EverySplitPointAndPairOfSplitPoints) {
    for (const SampleT& s : samples()) {
        size_t chars = 0;
        ASSERT_EQ(hex(s.decoded), hex(decode(s.encoding, s.encoded, &chars))) << s.name;
        EXPECT_EQ(s.chars, chars) << s.name;
        const size_t n = s.encoded.size();
        for (size_t i = 0; i <= n; ++i) {
            EXPECT_EQ(hex(s.decoded), hex(decodeBlocks(s.encoding, split(s.encoded, {i}), &chars)))
                << s.name << " cut at " << i;
            EXPECT_EQ(s.chars, chars) << s.name << " cut at " << i;
            for (size_t j = i; j <= n; ++j) {
                EXPECT_EQ(hex(s.decoded), hex(decodeBlocks(s.encoding, split(s.encoded, {i, j}))))
                    << s.name << " cut at " << i << " and " << j;
            }
        }
    }
}

TEST(BlockDecoding, PiecesOfEverySize) {
    for (const SampleT& s : samples()) {
        for (size_t k = 1; k <= s.encoded.size(); ++k) {
            size_t chars = 0;
            EXPECT_EQ(hex(s.decoded), hex(decodeBlocks(s.encoding, pieces(s.encoded, k), &chars)))
                << s.name << " in pieces of " << k;
            EXPECT_EQ(s.chars, chars) << s.name << " in pieces of " << k;
        }
    }
}

// With less room than measured: never past bufLen, and a prefix of the text.
TEST(BlockDecoding, ShortOutputNeverOverruns) {
    for (const SampleT& s : samples()) {
        for (size_t room = 0; room <= s.decoded.size(); ++room) {
            std::unique_ptr<TextDecoderI> d(s.encoding->getDecoder());
            BytesT out(room + c_guardLen, c_guard);
            size_t chars = 0;
            const size_t written =
                d->decodeBytes(s.encoded.data(), s.encoded.size(), out.data(), room, &chars);
            ASSERT_LE(written, room) << s.name;
            EXPECT_EQ(BytesT(c_guardLen, c_guard), out.substr(room)) << s.name << " room " << room;
            EXPECT_EQ(hex(s.decoded.substr(0, written)), hex(out.substr(0, written)))
                << s.name << " room " << room;
        }
    }
}

TEST(BlockDecoding, ShortOutputWithKeptBytes) {
    std::unique_ptr<TextDecoderI> d(TextEncodingI::UTF8()->getDecoder());
    const BytesT first = bytes({0x41, 0xE4});
    UTF8T out[8];
    EXPECT_EQ(1u, d->decodeBytes(first.data(), first.size(), out, sizeof out, nullptr));
    const BytesT second = bytes({0xB8, 0xAD, 0x42});
    EXPECT_EQ(4u, d->decodedLength(second.data(), second.size()));
    // No room for the completed character: nothing is written, and nothing
    // later is written ahead of it.
    EXPECT_EQ(0u, d->decodeBytes(second.data(), second.size(), out, 2, nullptr));
    EXPECT_EQ("43", hex(decodeBlock(*d, bytes("C"))));
}

}  // namespace
