// Records built at run time from a byte map: maps accepted and refused,
// scanning and converting through them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTokInternal.h"

namespace {

struct Map {
    int table[256];
    Map() {
        for (int i = 0; i < 256; ++i) table[i] = i;  // ISO-8859-1
    }
};

// A two-byte form: lead 0x81, then any byte b stands for U+4E00 + b, except
// that 0x81 0xFF stands for U+FFFE (no character).
int twoByte(void* userData, const char* p) {
    ++*static_cast<int*>(userData);
    unsigned char b = static_cast<unsigned char>(p[1]);
    return b == 0xFF ? 0xFFFE : 0x4E00 + b;
}

struct Built {
    std::vector<char> mem = std::vector<char>(XmlSizeOfUnknownEncoding());
    ENCODING* enc = nullptr;
    int calls = 0;
    Built(const Map& m, bool withConvert, bool ns = false) {
        CONVERTER convert = withConvert ? &twoByte : nullptr;
        enc = ns ? XmlInitUnknownEncodingNS(mem.data(), m.table, convert, &calls)
                 : XmlInitUnknownEncoding(mem.data(), m.table, convert, &calls);
    }
    int scan(int state, const std::string& s, const char** next) const {
        return enc->scanners[state](enc, s.data(), s.data() + s.size(), next);
    }
    // Scans s and tells how far the token reached.
    size_t tokenLength(int state, const std::string& s) const {
        const char* next = s.data();
        scan(state, s, &next);
        return static_cast<size_t>(next - s.data());
    }
    std::string toUtf8(const std::string& s) const {
        char out[64];
        const char* from = s.data();
        char* to = out;
        enc->utf8Convert(enc, &from, s.data() + s.size(), &to, out + sizeof(out));
        return std::string(out, to);
    }
};

TEST(UnknownEncoding, MapsAcceptedAndRefused) {
    struct Case {
        const char* what;
        int byte, value;
        bool multiByte;  // map needs the callback
        bool accepted;
    } cases[] = {
        {"identity", 'a', 'a', false, true},
        {"0x41 moved", 0x41, 0x42, false, false},
        {"'<' moved", '<', 0x3C + 1, false, false},
        {"'$' moved to another non-syntax character", '$', '@', false, true},
        {"0x80 to '$'", 0x80, '$', false, true},
        {"0x80 to 'A'", 0x80, 'A', false, false},
        {"entry -5", 0x90, -5, false, false},
        {"entry -1", 0x90, -1, false, true},
        {"entry above U+FFFF", 0x90, 0x10000, false, false},
        {"surrogate entry", 0x90, 0xD800, false, true},
        {"lead without callback", 0x81, -2, false, false},
        {"lead with callback", 0x81, -2, true, true},
        {"four-byte lead with callback", 0x81, -4, true, true},
    };
    for (const Case& c : cases) {
        Map m;
        m.table[c.byte] = c.value;
        Built b(m, c.multiByte);
        EXPECT_EQ(b.enc != nullptr, c.accepted) << c.what;
    }
    EXPECT_GE(XmlSizeOfUnknownEncoding(), sizeof(normal_encoding));
}

TEST(UnknownEncoding, SingleBytesScanAndConvertWithoutCallback) {
    Map m;
    m.table[0x80] = 0x20AC;  // euro sign: no name character
    m.table[0x81] = 0x00B7;  // middle dot: name character, no name start
    m.table[0x82] = 0x0100;  // name start
    m.table[0x83] = -1;      // no such byte
    m.table[0x84] = 0xFFFE;  // no XML character
    m.table[0x01] = 0;       // a control character mapped to zero
    Built b(m, false);
    ASSERT_NE(b.enc, nullptr);
    const char* next = nullptr;
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "<\x82\x81>", &next), XML_TOKEN_START_TAG_NO_ATTS);
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "<\x81>", &next), XML_TOKEN_INVALID);
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "<a\x80>", &next), XML_TOKEN_INVALID);
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "\x80x", &next), XML_TOKEN_DATA_CHARS);
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "\x83", &next), XML_TOKEN_INVALID);
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "\x84", &next), XML_TOKEN_INVALID);
    EXPECT_EQ(b.toUtf8("a\x80\x82"), "a\xE2\x82\xAC\xC4\x80");
    EXPECT_EQ(b.toUtf8("\x83"), std::string(1, '\0'));
    unsigned short units[4];
    const std::string s = "a\x80\x83";
    const char* from = s.data();
    unsigned short* to = units;
    b.enc->utf16Convert(b.enc, &from, s.data() + s.size(), &to, units + 4);
    ASSERT_EQ(to - units, 3);
    EXPECT_EQ(units[0], 'a');
    EXPECT_EQ(units[1], 0x20AC);
    EXPECT_EQ(units[2], 0xFFFF);
    EXPECT_EQ(b.calls, 0);
}

TEST(UnknownEncoding, MultiByteCharactersGoThroughTheCallback) {
    Map m;
    m.table[0x81] = -2;
    Built b(m, true);
    ASSERT_NE(b.enc, nullptr);
    const char* next = nullptr;
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "<\x81\x40>", &next), XML_TOKEN_START_TAG_NO_ATTS);
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "\x81\x40x", &next), XML_TOKEN_DATA_CHARS);
    EXPECT_EQ(b.tokenLength(XML_CONTENT_STATE, "\x81\x40x<"), 3u);
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "\x81", &next), XML_TOKEN_PARTIAL_CHAR);
    EXPECT_EQ(b.scan(XML_CONTENT_STATE, "\x81\xFF", &next), XML_TOKEN_INVALID);
    EXPECT_GT(b.calls, 0);
    EXPECT_EQ(b.toUtf8("a\x81\x40"), "a\xE4\xB9\x80");
    // A character is never split: no room for three bytes, nothing written.
    const std::string s = "\x81\x40";
    char out[2];
    const char* from = s.data();
    char* to = out;
    b.enc->utf8Convert(b.enc, &from, s.data() + s.size(), &to, out + 2);
    EXPECT_EQ(from, s.data());
    EXPECT_EQ(to, out);
    unsigned short unit = 0;
    unsigned short* uto = &unit;
    b.enc->utf16Convert(b.enc, &from, s.data() + s.size(), &uto, &unit + 1);
    EXPECT_EQ(unit, 0x4E40);
    EXPECT_EQ(from, s.data() + 2);
}

TEST(UnknownEncoding, NamespaceAwareFormTakesTheColon) {
    Map m;
    Built plain(m, false), ns(m, false, true);
    ASSERT_NE(plain.enc, nullptr);
    ASSERT_NE(ns.enc, nullptr);
    const char* next = nullptr;
    EXPECT_EQ(plain.scan(XML_CONTENT_STATE, "<a:b:c>", &next), XML_TOKEN_START_TAG_NO_ATTS);
    EXPECT_EQ(ns.scan(XML_CONTENT_STATE, "<a:b:c>", &next), XML_TOKEN_INVALID);
    EXPECT_EQ(ns.scan(XML_PROLOG_STATE, "a:b ", &next), XML_TOKEN_PREFIXED_NAME);
}

}  // namespace
