// Encoding names, detection from the first bytes, and the record a
// declaration names.

#include <gtest/gtest.h>

#include <string>

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTokInternal.h"

namespace {

TEST(XmlInitEncoding, Names) {
    const std::pair<const char*, int> cases[] = {
        {"utf-8", 1},      {"UTF-8", 1},    {"Utf-16le", 1}, {"utf-16BE", 1}, {"UTF-16", 1},
        {"iso-8859-1", 1}, {"us-ascii", 1}, {nullptr, 1},    {"UTF8", 0},     {"latin1", 0},
        {"", 0},           {"UTF-8 ", 0},   {"UTF-16XX", 0},
    };
    for (const auto& c : cases) {
        INIT_ENCODING init;
        const ENCODING* enc = nullptr;
        EXPECT_EQ(XmlInitEncoding(&init, &enc, c.first), c.second) << (c.first ? c.first : "null");
        EXPECT_EQ(enc, c.second ? &init.initEnc : nullptr);
        EXPECT_EQ(XmlInitEncodingNS(&init, &enc, c.first), c.second);
    }
}

const char* const c_Forced[] = {nullptr,  "ISO-8859-1", "US-ASCII", "UTF-8",
                                "UTF-16", "UTF-16BE",   "UTF-16LE"};

struct Detection {
    const ENCODING* enc;  // the record chosen
    int tok;
    ptrdiff_t next;  // for kinds >= 0
};

Detection detect(const std::string& bytes, const char* forced, int state, bool ns = false) {
    INIT_ENCODING init;
    const ENCODING* enc = nullptr;
    int ok = ns ? XmlInitEncodingNS(&init, &enc, forced) : XmlInitEncoding(&init, &enc, forced);
    EXPECT_EQ(ok, 1);
    const char* next = nullptr;
    int tok = enc->scanners[state](enc, bytes.data(), bytes.data() + bytes.size(), &next);
    return {enc, tok, tok >= 0 && next ? next - bytes.data() : -1};
}

const ENCODING* byIndex(int i) { return encodings[i]; }

// Byte-order mark x forced encoding x entity kind. For the document entity
// a mark always wins; in an external entity a forced ISO-8859-1 (or a
// UTF-16 form, for the UTF-8 mark) reads the mark as data.
TEST(Detection, MarkByForcedEncodingMatrix) {
    const ENCODING* utf8 = &utf8_encoding.enc;
    const ENCODING* big = &big2_encoding.enc;
    const ENCODING* little = &little2_encoding.enc;
    struct Mark {
        std::string bytes;
        const ENCODING* chosen;
        ptrdiff_t length;
    } marks[] = {
        {"\xEF\xBB\xBF<a/>", utf8, 3},
        {std::string("\xFE\xFF\0<", 4), big, 2},
        {std::string("\xFF\xFE<\0", 4), little, 2},
    };
    for (const Mark& m : marks) {
        for (int f = 0; f < 7; ++f) {
            SCOPED_TRACE(::testing::Message() << "forced " << (c_Forced[f] ? c_Forced[f] : "none")
                                              << " mark of " << m.length);
            Detection doc = detect(m.bytes, c_Forced[f], XML_PROLOG_STATE);
            EXPECT_EQ(doc.enc, m.chosen);
            EXPECT_EQ(doc.tok, XML_TOKEN_BOM);
            EXPECT_EQ(doc.next, m.length);
            Detection ext = detect(m.bytes, c_Forced[f], XML_CONTENT_STATE);
            int index = f == 0 ? NO_ENC : f - 1;
            bool markIsData = index == ISO_8859_1_ENC ||
                              (m.length == 3 && (index == UTF_16_ENC || index == UTF_16BE_ENC ||
                                                 index == UTF_16LE_ENC));
            EXPECT_EQ(ext.enc, markIsData ? byIndex(index) : m.chosen);
            if (!markIsData) {
                EXPECT_EQ(ext.tok, XML_TOKEN_BOM);
            }
        }
    }
}

// Without a mark: "<" with a zero byte picks the UTF-16 byte order, else the
// forced encoding (UTF-8 when none; big-endian for "UTF-16").
TEST(Detection, WithoutMark) {
    struct Case {
        std::string bytes;
        const char* forced;
        int state;
        const ENCODING* enc;
        int tok;
        ptrdiff_t next;
    } cases[] = {
        {std::string("<\0a\0", 4), nullptr, XML_PROLOG_STATE, &little2_encoding.enc,
         XML_TOKEN_INSTANCE_START, 0},
        {std::string("\0<\0a", 4), nullptr, XML_PROLOG_STATE, &big2_encoding.enc,
         XML_TOKEN_INSTANCE_START, 0},
        {std::string(" \0", 2), nullptr, XML_PROLOG_STATE, &little2_encoding.enc,
         XML_TOKEN_PROLOG_S, 2},
        {"<a", nullptr, XML_PROLOG_STATE, &utf8_encoding.enc, XML_TOKEN_INSTANCE_START, 0},
        {"<a", "UTF-16", XML_PROLOG_STATE, &big2_encoding.enc, XML_TOKEN_INVALID, 0},
        {"<a", "ISO-8859-1", XML_PROLOG_STATE, &latin1_encoding.enc, XML_TOKEN_INSTANCE_START, 0},
        {"\xEF\xBB", nullptr, XML_PROLOG_STATE, nullptr, XML_TOKEN_PARTIAL, -1},
        {"\xEF\xBB\xBE", nullptr, XML_CONTENT_STATE, &utf8_encoding.enc, XML_TOKEN_DATA_CHARS, 3},
        {"a", nullptr, XML_PROLOG_STATE, nullptr, XML_TOKEN_PARTIAL, -1},
        {"a", nullptr, XML_CONTENT_STATE, &utf8_encoding.enc, XML_TOKEN_DATA_CHARS, 1},
        {"a", "UTF-16LE", XML_CONTENT_STATE, nullptr, XML_TOKEN_PARTIAL, -1},
        {"\xEF", nullptr, XML_CONTENT_STATE, nullptr, XML_TOKEN_PARTIAL, -1},
        {"\xFE", "ISO-8859-1", XML_CONTENT_STATE, &latin1_encoding.enc, XML_TOKEN_DATA_CHARS, 1},
        {std::string("\0", 1), nullptr, XML_CONTENT_STATE, nullptr, XML_TOKEN_PARTIAL, -1},
        {"<", nullptr, XML_CONTENT_STATE, nullptr, XML_TOKEN_PARTIAL, -1},
        {"\xFE\xFF", "ISO-8859-1", XML_CONTENT_STATE, &latin1_encoding.enc, XML_TOKEN_DATA_CHARS,
         2},
        {std::string("<\0", 2), "UTF-16", XML_CONTENT_STATE, &big2_encoding.enc,
         XML_TOKEN_DATA_CHARS, 2},
        {std::string("<\0", 2), "UTF-16LE", XML_CONTENT_STATE, &little2_encoding.enc,
         XML_TOKEN_PARTIAL, -1},
        {std::string("\0a", 2), "UTF-16LE", XML_CONTENT_STATE, &little2_encoding.enc,
         XML_TOKEN_DATA_CHARS, 2},
        {std::string("\0a", 2), nullptr, XML_CONTENT_STATE, &big2_encoding.enc,
         XML_TOKEN_DATA_CHARS, 2},
        {std::string("a\0", 2), nullptr, XML_CONTENT_STATE, &utf8_encoding.enc,
         XML_TOKEN_DATA_CHARS, 1},
        {"", nullptr, XML_PROLOG_STATE, nullptr, XML_TOKEN_NONE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "case of " << c.bytes.size() << " bytes, state " << c.state);
        INIT_ENCODING init;
        const ENCODING* enc = nullptr;
        ASSERT_EQ(XmlInitEncoding(&init, &enc, c.forced), 1);
        const char* next = nullptr;
        int tok =
            enc->scanners[c.state](enc, c.bytes.data(), c.bytes.data() + c.bytes.size(), &next);
        EXPECT_EQ(tok, c.tok);
        EXPECT_EQ(enc, c.enc ? c.enc : &init.initEnc);
        if (c.next >= 0) {
            EXPECT_EQ(next - c.bytes.data(), c.next);
        }
    }
}

std::string inUtf16(const std::string& ascii, bool little) {
    std::string out;
    for (char c : ascii) {
        out += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

// Byte-order mark x forced encoding x declared encoding for a document
// entity: the record detection chooses, then the record the declaration's
// encoding name selects in it ("UTF-16" keeps a detected UTF-16 order).
// Which of the two the parser uses (a forced name wins) is the parser's.
TEST(Detection, MarkForcedAndDeclaredMatrix) {
    const ENCODING* utf8 = &utf8_encoding.enc;
    const ENCODING* big = &big2_encoding.enc;
    const ENCODING* little = &little2_encoding.enc;
    const ENCODING* latin1 = &latin1_encoding.enc;
    enum Mark { NONE, UTF8_MARK, BE_MARK, LE_MARK };
    const char* const forcedNames[] = {nullptr, "UTF-8", "UTF-16", "ISO-8859-1"};
    // Detected record by mark (rows) and forced name (columns).
    const ENCODING* const detected[4][4] = {
        {utf8, utf8, big, latin1},
        {utf8, utf8, utf8, utf8},
        {big, big, big, big},
        {little, little, little, little},
    };
    const char* const declaredNames[] = {nullptr,    "UTF-8",      "UTF-16",
                                         "UTF-16LE", "ISO-8859-1", "x-custom"};
    for (int mark = NONE; mark <= LE_MARK; ++mark) {
        for (int f = 0; f < 4; ++f) {
            for (const char* declared : declaredNames) {
                std::string decl = "<?xml version='1.0'";
                if (declared) decl += std::string(" encoding='") + declared + "'";
                decl += "?><a/>";
                const ENCODING* want = detected[mark][f];
                std::string doc = mark == UTF8_MARK ? "\xEF\xBB\xBF" + decl
                                  : mark == BE_MARK ? "\xFE\xFF" + inUtf16(decl, false)
                                  : mark == LE_MARK ? "\xFF\xFE" + inUtf16(decl, true)
                                  : want == big     ? inUtf16(decl, false)
                                                    : decl;
                SCOPED_TRACE(::testing::Message()
                             << "mark " << mark << " forced "
                             << (forcedNames[f] ? forcedNames[f] : "none") << " declared "
                             << (declared ? declared : "none"));
                INIT_ENCODING init;
                const ENCODING* enc = nullptr;
                ASSERT_EQ(XmlInitEncoding(&init, &enc, forcedNames[f]), 1);
                const char* ptr = doc.data();
                const char* end = doc.data() + doc.size();
                const char* next = nullptr;
                int tok = enc->scanners[XML_PROLOG_STATE](enc, ptr, end, &next);
                EXPECT_EQ(tok, mark == NONE ? XML_TOKEN_XML_DECL : XML_TOKEN_BOM);
                ASSERT_EQ(enc, want);
                if (tok == XML_TOKEN_BOM) {
                    ptr = next;
                    tok = enc->scanners[XML_PROLOG_STATE](enc, ptr, end, &next);
                }
                ASSERT_EQ(tok, XML_TOKEN_XML_DECL);
                const char* bad = nullptr;
                const ENCODING* sentinel = &ascii_encoding.enc;
                const ENCODING* named = sentinel;
                ASSERT_EQ(
                    XmlParseXmlDecl(0, enc, ptr, next, &bad, nullptr, nullptr, &named, nullptr), 1);
                const ENCODING* wantNamed = !declared                          ? sentinel
                                            : std::string(declared) == "UTF-8" ? utf8
                                            : std::string(declared) == "UTF-16"
                                                ? (want->minBytesPerChar == 2 ? want : big)
                                            : std::string(declared) == "UTF-16LE"   ? little
                                            : std::string(declared) == "ISO-8859-1" ? latin1
                                                                                    : nullptr;
                EXPECT_EQ(named, wantNamed);
            }
        }
    }
}

TEST(Detection, NamespaceAwareRecords) {
    Detection d = detect(std::string("\xFF\xFE<\0", 4), nullptr, XML_PROLOG_STATE, true);
    EXPECT_EQ(d.enc, &little2_encoding_ns.enc);
    d = detect("<a:b>", nullptr, XML_CONTENT_STATE, true);
    EXPECT_EQ(d.enc, &utf8_encoding_ns.enc);
    EXPECT_EQ(d.tok, XML_TOKEN_START_TAG_NO_ATTS);
}

TEST(Detection, PositionsCountAsUtf8BeforeTheFirstScan) {
    INIT_ENCODING init;
    const ENCODING* enc = nullptr;
    ASSERT_EQ(XmlInitEncoding(&init, &enc, nullptr), 1);
    const char text[] = "a\xC3\xA9\nb";
    POSITION pos = {0, 0};
    enc->updatePosition(enc, text, text + 3, &pos);
    EXPECT_EQ(pos.columnNumber, 2u);
    enc->updatePosition(enc, text + 3, text + 5, &pos);
    EXPECT_EQ(pos.lineNumber, 1u);
    EXPECT_EQ(pos.columnNumber, 1u);
}

}  // namespace
