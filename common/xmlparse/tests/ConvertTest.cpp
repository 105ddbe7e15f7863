// Converters of the built-in records (never splitting a character) and the
// encoders of a single code point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTokInternal.h"

namespace {

struct Utf8Result {
    std::string out;
    size_t consumed;
};

Utf8Result toUtf8(const ENCODING* enc, const std::string& in, size_t room) {
    std::vector<char> out(room + 1);
    const char* from = in.data();
    char* to = out.data();
    enc->utf8Convert(enc, &from, in.data() + in.size(), &to, out.data() + room);
    return {std::string(out.data(), to), static_cast<size_t>(from - in.data())};
}

struct Utf16Result {
    std::vector<unsigned short> out;
    size_t consumed;
};

Utf16Result toUtf16(const ENCODING* enc, const std::string& in, size_t room) {
    std::vector<unsigned short> out(room + 1);
    const char* from = in.data();
    unsigned short* to = out.data();
    enc->utf16Convert(enc, &from, in.data() + in.size(), &to, out.data() + room);
    out.resize(static_cast<size_t>(to - out.data()));
    return {out, static_cast<size_t>(from - in.data())};
}

struct Utf8Case {
    const ENCODING* enc;
    std::string in;
    size_t room;
    std::string out;
    size_t consumed;
};

TEST(Convert, ToUtf8StopsBeforeACharacterThatDoesNotFit) {
    const ENCODING* utf8 = &utf8_encoding.enc;
    const ENCODING* latin1 = &latin1_encoding.enc;
    const ENCODING* ascii = &ascii_encoding.enc;
    const ENCODING* little = &little2_encoding.enc;
    const ENCODING* big = &big2_encoding.enc;
    const Utf8Case cases[] = {
        {utf8, "a\xC3\xA9", 2, "a", 1},
        {utf8, "a\xC3\xA9", 3, "a\xC3\xA9", 3},
        {utf8, "\xF0\x9F\x98\x80", 3, "", 0},
        {utf8, "ab\xE2\x82\xAC", 4, "ab", 2},
        {utf8, "abc", 0, "", 0},
        {latin1, "a\xE9", 2, "a", 1},
        {latin1, "a\xE9", 3, "a\xC3\xA9", 2},
        {latin1, "\xFF", 2, "\xC3\xBF", 1},
        {ascii, "abc", 2, "ab", 2},
        {little, std::string("a\0\xE9\0", 4), 8, "a\xC3\xA9", 4},
        {little, std::string("\xAC\x20", 2), 2, "", 0},
        {little, std::string("\xAC\x20", 2), 3, "\xE2\x82\xAC", 2},
        {little, std::string("\x3D\xD8\x00\xDE", 4), 4, "\xF0\x9F\x98\x80", 4},
        {little, std::string("\x3D\xD8\x00\xDE", 4), 3, "", 0},
        {little, std::string("\x00\xDC", 2), 3, "\xED\xB0\x80", 2},
        {big, std::string("\xD8\x3D\xDE\x00", 4), 4, "\xF0\x9F\x98\x80", 4},
        {big,
         std::string("\x00"
                     "a\x07\xFF",
                     4),
         2, "a", 2},
        {big,
         std::string("\x00"
                     "a\x07\xFF",
                     4),
         3, "a\xDF\xBF", 4},
    };
    for (const Utf8Case& c : cases) {
        Utf8Result r = toUtf8(c.enc, c.in, c.room);
        EXPECT_EQ(r.out, c.out) << "input of " << c.in.size() << " bytes, room " << c.room;
        EXPECT_EQ(r.consumed, c.consumed) << "input of " << c.in.size() << " bytes";
    }
}

struct Utf16Case {
    const ENCODING* enc;
    std::string in;
    size_t room;
    std::vector<unsigned short> out;
    size_t consumed;
};

TEST(Convert, ToUtf16KeepsSurrogatePairsTogether) {
    const ENCODING* utf8 = &utf8_encoding.enc;
    const ENCODING* latin1 = &latin1_encoding.enc;
    const ENCODING* little = &little2_encoding.enc;
    const ENCODING* big = &big2_encoding.enc;
    const Utf16Case cases[] = {
        {utf8, "a\xC3\xA9\xE2\x82\xAC", 4, {'a', 0xE9, 0x20AC}, 6},
        {utf8, "a\xF0\x9F\x98\x80", 2, {'a'}, 1},
        {utf8, "a\xF0\x9F\x98\x80", 3, {'a', 0xD83D, 0xDE00}, 5},
        {latin1, "a\xE9", 1, {'a'}, 1},
        {little, std::string("a\0\x3D\xD8\x00\xDE", 6), 2, {'a'}, 2},
        {little, std::string("a\0\x3D\xD8\x00\xDE", 6), 3, {'a', 0xD83D, 0xDE00}, 6},
        {big, std::string("\xD8\x3D\xDE\x00", 4), 1, {}, 0},
        {big,
         std::string("\x00"
                     "a\x00"
                     "b",
                     4),
         1,
         {'a'},
         2},
    };
    for (const Utf16Case& c : cases) {
        Utf16Result r = toUtf16(c.enc, c.in, c.room);
        EXPECT_EQ(r.out, c.out) << "input of " << c.in.size() << " bytes, room " << c.room;
        EXPECT_EQ(r.consumed, c.consumed) << "input of " << c.in.size() << " bytes";
    }
}

TEST(Encode, Utf8) {
    const std::pair<int, std::string> cases[] = {
        {0, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        char buf[4];
        int n = XmlUtf8Encode(c.first, buf);
        EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), c.second) << std::hex << c.first;
    }
}

TEST(Encode, Utf16) {
    const std::pair<int, std::vector<unsigned short>> cases[] = {
        {'a', {'a'}},
        {0xFFFF, {0xFFFF}},
        {0x10000, {0xD800, 0xDC00}},
        {0x10FFFF, {0xDBFF, 0xDFFF}},
        {0x1F600, {0xD83D, 0xDE00}},
        {0x110000, {}},
        {-5, {}},
    };
    for (const auto& c : cases) {
        unsigned short buf[2];
        int n = XmlUtf16Encode(c.first, buf);
        EXPECT_EQ(std::vector<unsigned short>(buf, buf + n), c.second) << std::hex << c.first;
    }
}

TEST(Records, PropertiesOfTheBuiltInRecords) {
    struct Row {
        const ENCODING* enc;
        int minBytesPerChar;
        char isUtf8;
    } rows[] = {
        {&utf8_encoding.enc, 1, 1},    {&internal_utf8_encoding.enc, 1, 1},
        {&latin1_encoding.enc, 1, 0},  {&ascii_encoding.enc, 1, 1},
        {&little2_encoding.enc, 2, 0}, {&big2_encoding.enc, 2, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.enc->minBytesPerChar, r.minBytesPerChar);
        EXPECT_EQ(r.enc->isUtf8, r.isUtf8);
    }
    const unsigned short one = 1;
    bool little = *reinterpret_cast<const unsigned char*>(&one) == 1;
    EXPECT_EQ(little2_encoding.enc.isUtf16, little ? 1 : 0);
    EXPECT_EQ(big2_encoding.enc.isUtf16, little ? 0 : 1);
    EXPECT_EQ(XmlGetUtf16InternalEncoding()->isUtf16, 1);
    EXPECT_EQ(XmlGetUtf16InternalEncodingNS()->isUtf16, 1);
    EXPECT_EQ(XmlGetUtf8InternalEncoding(), &internal_utf8_encoding.enc);
    EXPECT_EQ(XmlGetUtf8InternalEncodingNS(), &internal_utf8_encoding_ns.enc);
    // The tables by index.
    EXPECT_EQ(encodings[UTF_16_ENC], &big2_encoding.enc);
    EXPECT_EQ(encodings[NO_ENC], &utf8_encoding.enc);
    EXPECT_EQ(encodingsNS[UTF_16LE_ENC], &little2_encoding_ns.enc);
    EXPECT_EQ(latin1_encoding.type[static_cast<unsigned char>(':')], BYTE_NAME_START);
    EXPECT_EQ(latin1_encoding_ns.type[static_cast<unsigned char>(':')], BYTE_COLON);
    EXPECT_EQ(internal_utf8_encoding.type[0x0D], BYTE_SPACE);
    EXPECT_EQ(utf8_encoding.type[0x0D], BYTE_CR);
}

}  // namespace
