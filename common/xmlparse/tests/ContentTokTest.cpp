// The content scanner on tables of byte strings, in UTF-8 and both UTF-16
// byte orders.

#include <memory>

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/tests/TokTestSupport.h"

using namespace xmltest;

namespace {

const std::vector<TokCase> c_ContentCases = {
    {"", XML_TOKEN_NONE, 0},
    // Start and empty-element tags.
    {"<a>", XML_TOKEN_START_TAG_NO_ATTS, 3},
    {"<a", XML_TOKEN_PARTIAL, 0},
    {"<", XML_TOKEN_PARTIAL, 0},
    {"<a  >", XML_TOKEN_START_TAG_NO_ATTS, 5},
    {"<a\r\n>", XML_TOKEN_START_TAG_NO_ATTS, 5},
    {"<a/>", XML_TOKEN_EMPTY_ELEMENT_NO_ATTS, 4},
    {"<a />", XML_TOKEN_EMPTY_ELEMENT_NO_ATTS, 5},
    {"<a/", XML_TOKEN_PARTIAL, 0},
    {"<a/x", XML_TOKEN_INVALID, 3},
    {"<a x", XML_TOKEN_PARTIAL, 0},
    {"<a b='c'>", XML_TOKEN_START_TAG_WITH_ATTS, 9},
    {"<a b = \"c\" >", XML_TOKEN_START_TAG_WITH_ATTS, 12},
    {"<a b='c'/>", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, 10},
    {"<a b='c' d='e'/>", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, 16},
    {"<a b='\"'>", XML_TOKEN_START_TAG_WITH_ATTS, 9},
    {"<a b='c'", XML_TOKEN_PARTIAL, 0},
    {"<a b='c", XML_TOKEN_PARTIAL, 0},
    {"<a b=", XML_TOKEN_PARTIAL, 0},
    {"<a b", XML_TOKEN_PARTIAL, 0},
    {"<a b='c' ", XML_TOKEN_PARTIAL, 0},
    {"<a b='c'/", XML_TOKEN_PARTIAL, 0},
    {"<a b='c'/x", XML_TOKEN_INVALID, 9},
    {"<a b='c'd='e'>", XML_TOKEN_INVALID, 8},
    {"<a b='c'?", XML_TOKEN_INVALID, 8},
    {"<a b='<'>", XML_TOKEN_INVALID, 6},
    {"<a b='&amp'>", XML_TOKEN_INVALID, 10},
    {"<a b='&amp;'>", XML_TOKEN_START_TAG_WITH_ATTS, 13},
    {"<a b='&#60;'>", XML_TOKEN_START_TAG_WITH_ATTS, 13},
    {"<a b='&", XML_TOKEN_PARTIAL, 0},
    {"<a b='&#x", XML_TOKEN_PARTIAL, 0},
    {"<a b='\x01'>", XML_TOKEN_INVALID, 6},
    {"<a b=c>", XML_TOKEN_INVALID, 5},
    {"<a b >", XML_TOKEN_INVALID, 5},
    {"<a =''>", XML_TOKEN_INVALID, 3},
    {"<1>", XML_TOKEN_INVALID, 1},
    {"< a>", XML_TOKEN_INVALID, 1},
    {"<a=>", XML_TOKEN_INVALID, 2},
    // End tags.
    {"</a>", XML_TOKEN_END_TAG, 4},
    {"</a \n>", XML_TOKEN_END_TAG, 6},
    {"</a", XML_TOKEN_PARTIAL, 0},
    {"</a ", XML_TOKEN_PARTIAL, 0},
    {"</", XML_TOKEN_PARTIAL, 0},
    {"</ a>", XML_TOKEN_INVALID, 2},
    {"</a b>", XML_TOKEN_INVALID, 4},
    {"</a/>", XML_TOKEN_INVALID, 3},
    // Comments.
    {"<!--x-->", XML_TOKEN_COMMENT, 8},
    {"<!---->", XML_TOKEN_COMMENT, 7},
    {"<!--x-->y", XML_TOKEN_COMMENT, 8},
    {"<!--x--", XML_TOKEN_PARTIAL, 0},
    {"<!--x-", XML_TOKEN_PARTIAL, 0},
    {"<!--", XML_TOKEN_PARTIAL, 0},
    {"<!-", XML_TOKEN_PARTIAL, 0},
    {"<!-x", XML_TOKEN_INVALID, 3},
    {"<!-- a -- b -->", XML_TOKEN_INVALID, 9},
    {"<!--\x01-->", XML_TOKEN_INVALID, 4},
    {"<!", XML_TOKEN_PARTIAL, 0},
    {"<!x", XML_TOKEN_INVALID, 2},
    // CDATA section openers.
    {"<![CDATA[", XML_TOKEN_CDATA_SECT_OPEN, 9},
    {"<![CDATA[x", XML_TOKEN_CDATA_SECT_OPEN, 9},
    {"<![CDAT", XML_TOKEN_PARTIAL, 0},
    {"<![CDATX[", XML_TOKEN_INVALID, 7},
    {"<![cdata[", XML_TOKEN_INVALID, 3},
    {"<![", XML_TOKEN_PARTIAL, 0},
    // Processing instructions and the XML declaration.
    {"<?pi x?>", XML_TOKEN_PI, 8},
    {"<?pi?>", XML_TOKEN_PI, 6},
    {"<?pi x ? > ?>", XML_TOKEN_PI, 13},
    {"<?pi", XML_TOKEN_PARTIAL, 0},
    {"<?pi x", XML_TOKEN_PARTIAL, 0},
    {"<?pi x?", XML_TOKEN_PARTIAL, 0},
    {"<?pi?", XML_TOKEN_PARTIAL, 0},
    {"<?pi?x", XML_TOKEN_INVALID, 5},
    {"<?pi=x?>", XML_TOKEN_INVALID, 4},
    {"<?pi \x01?>", XML_TOKEN_INVALID, 5},
    {"<?", XML_TOKEN_PARTIAL, 0},
    {"<? x?>", XML_TOKEN_INVALID, 2},
    {"<?xml version='1.0'?>", XML_TOKEN_XML_DECL, 21},
    {"<?xml?>", XML_TOKEN_XML_DECL, 7},
    {"<?XML x?>", XML_TOKEN_INVALID, 5},
    {"<?xMl x?>", XML_TOKEN_INVALID, 5},
    {"<?xml-stylesheet x?>", XML_TOKEN_PI, 20},
    {"<?xm x?>", XML_TOKEN_PI, 8},
    {"<?xmlx x?>", XML_TOKEN_PI, 10},
    // References.
    {"&amp;", XML_TOKEN_ENTITY_REF, 5},
    {"&amp;x", XML_TOKEN_ENTITY_REF, 5},
    {"&a.b-c;", XML_TOKEN_ENTITY_REF, 7},
    {"&amp", XML_TOKEN_PARTIAL, 0},
    {"&", XML_TOKEN_PARTIAL, 0},
    {"&am p;", XML_TOKEN_INVALID, 3},
    {"&1;", XML_TOKEN_INVALID, 1},
    {"&;", XML_TOKEN_INVALID, 1},
    {"&#65;", XML_TOKEN_CHAR_REF, 5},
    {"&#x41;", XML_TOKEN_CHAR_REF, 6},
    {"&#xaF9;", XML_TOKEN_CHAR_REF, 7},
    {"&#X41;", XML_TOKEN_INVALID, 2},
    {"&#x;", XML_TOKEN_INVALID, 3},
    {"&#;", XML_TOKEN_INVALID, 2},
    {"&#6a;", XML_TOKEN_INVALID, 3},
    {"&#x4g;", XML_TOKEN_INVALID, 4},
    {"&#x4", XML_TOKEN_PARTIAL, 0},
    {"&#x", XML_TOKEN_PARTIAL, 0},
    {"&#", XML_TOKEN_PARTIAL, 0},
    // "]" and "]]>".
    {"a]]>b", XML_TOKEN_INVALID, 3},
    {"]]>", XML_TOKEN_INVALID, 2},
    {"a]", XML_TOKEN_DATA_CHARS, 1},
    {"a]]", XML_TOKEN_DATA_CHARS, 1},
    {"]", XML_TOKEN_TRAILING_RSQB, 0},
    {"]]", XML_TOKEN_TRAILING_RSQB, 0},
    {"]x", XML_TOKEN_DATA_CHARS, 2},
    {"]]x", XML_TOKEN_DATA_CHARS, 3},
    {"]]]>", XML_TOKEN_INVALID, 3},
    {"a]b]]c", XML_TOKEN_DATA_CHARS, 6},
    // Line breaks.
    {"a\r", XML_TOKEN_DATA_CHARS, 1},
    {"\r", XML_TOKEN_TRAILING_CR, 0},
    {"\r\n", XML_TOKEN_DATA_NEWLINE, 2},
    {"\rx", XML_TOKEN_DATA_NEWLINE, 1},
    {"\r\r", XML_TOKEN_DATA_NEWLINE, 1},
    {"\n", XML_TOKEN_DATA_NEWLINE, 1},
    {"\n\n", XML_TOKEN_DATA_NEWLINE, 1},
    // Data runs and what stops them.
    {"ab<", XML_TOKEN_DATA_CHARS, 2},
    {"ab&", XML_TOKEN_DATA_CHARS, 2},
    {"a\tb\n", XML_TOKEN_DATA_CHARS, 3},
    {">", XML_TOKEN_DATA_CHARS, 1},
    {"\x01", XML_TOKEN_INVALID, 0},
    {"a\x01", XML_TOKEN_DATA_CHARS, 1},
    {"a\x7F", XML_TOKEN_DATA_CHARS, 2},
    // Characters beyond ASCII.
    {"\xC3\xA9t\xC3\xA9", XML_TOKEN_DATA_CHARS, 5},
    {"\xF0\x9F\x98\x80", XML_TOKEN_DATA_CHARS, 4},
    {"a\xF0\x9F\x98\x80<", XML_TOKEN_DATA_CHARS, 5},
    {"\xEF\xBF\xBD", XML_TOKEN_DATA_CHARS, 3},
    {"\xEF\xBF\xBE", XML_TOKEN_INVALID, 0},
    {"a\xEF\xBF\xBF", XML_TOKEN_DATA_CHARS, 1},
    {"<\xF0\x9F\x98\x80>", XML_TOKEN_INVALID, 1},
    {"<a\xF0\x9F\x98\x80>", XML_TOKEN_INVALID, 2},
    {"<\xC3\x80>", XML_TOKEN_START_TAG_NO_ATTS, 4},
    {"<\xE3\x80\x87>", XML_TOKEN_START_TAG_NO_ATTS, 5},
    {"<\xC2\xB7>", XML_TOKEN_INVALID, 1},
    {"<a\xC2\xB7\xCC\x80\xD9\xA0\xE3\x80\x85>", XML_TOKEN_START_TAG_NO_ATTS, 12},
    {"<\xCC\x80>", XML_TOKEN_INVALID, 1},
    {"<\xD9\xA0>", XML_TOKEN_INVALID, 1},
    {"<\xE3\x80\x85>", XML_TOKEN_INVALID, 1},
    {"<\xC3\x97>", XML_TOKEN_INVALID, 1},
    {"<a\xC3\x97>", XML_TOKEN_INVALID, 2},
    {"<\xC4\xB2>", XML_TOKEN_INVALID, 1},
    {"<a\xE9\xBE\xA6>", XML_TOKEN_INVALID, 2},
    {"<\xC4\x80 \xC4\x81='\xE2\x82\xAC'>", XML_TOKEN_START_TAG_WITH_ATTS, 13},
    {"&\xC3\xA9;", XML_TOKEN_ENTITY_REF, 4},
    {"&\xC2\xB7;", XML_TOKEN_INVALID, 1},
};

TEST(ContentTok, TableInEveryForm) { runCases(c_ContentCases, XML_CONTENT_STATE, false, false); }

// Colons: one allowed in element and attribute names, none in entity names.
TEST(ContentTok, NamespaceAwareColons) {
    runCases(
        {
            {"<a:b:c>", XML_TOKEN_INVALID, 4},
            {"</a:b:c>", XML_TOKEN_END_TAG, 8},
            {"&a:b;", XML_TOKEN_INVALID, 2},
            {"<a:b>", XML_TOKEN_START_TAG_NO_ATTS, 5},
            {"<a:>", XML_TOKEN_INVALID, 3},
            {"<a:1>", XML_TOKEN_INVALID, 3},
            {"<a:", XML_TOKEN_PARTIAL, 0},
            {"<:a>", XML_TOKEN_INVALID, 1},
            {"<a x:y='1' x:z='2'>", XML_TOKEN_START_TAG_WITH_ATTS, 19},
            {"<a:b x:y='1'/>", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, 14},
            {"<a x:y:z='1'>", XML_TOKEN_INVALID, 6},
            {"<a :x='1'>", XML_TOKEN_INVALID, 3},
            {"<?a:b?>", XML_TOKEN_INVALID, 3},
            {"<a:\xC3\x80>", XML_TOKEN_START_TAG_NO_ATTS, 6},
            {"<a:\xC2\xB7>", XML_TOKEN_INVALID, 3},
        },
        XML_CONTENT_STATE, false, true);
}

TEST(ContentTok, PlainRecordsTakeColonsAsNameCharacters) {
    runCases(
        {
            {"<a:b:c>", XML_TOKEN_START_TAG_NO_ATTS, 7},
            {"</a:b:c>", XML_TOKEN_END_TAG, 8},
            {"&a:b;", XML_TOKEN_ENTITY_REF, 5},
            {"<:a>", XML_TOKEN_START_TAG_NO_ATTS, 4},
            {"<a x:y:z='1'>", XML_TOKEN_START_TAG_WITH_ATTS, 13},
            {"<?a:b?>", XML_TOKEN_PI, 7},
        },
        XML_CONTENT_STATE, false, false);
}

TEST(ContentTok, TokenSequences) {
    for (Form form : c_AllForms) {
        SCOPED_TRACE(formName(form));
        EXPECT_EQ(scanAll("a]", form, XML_CONTENT_STATE),
                  (std::vector<Token>{{XML_TOKEN_DATA_CHARS, 1}, {XML_TOKEN_TRAILING_RSQB, 0}}));
        EXPECT_EQ(scanAll("x\r\ny", form, XML_CONTENT_STATE),
                  (std::vector<Token>{{XML_TOKEN_DATA_CHARS, 1},
                                      {XML_TOKEN_DATA_NEWLINE, 3},
                                      {XML_TOKEN_DATA_CHARS, 4},
                                      {XML_TOKEN_NONE, 0}}));
        EXPECT_EQ(scanAll("<a>t&lt;</a>", form, XML_CONTENT_STATE),
                  (std::vector<Token>{{XML_TOKEN_START_TAG_NO_ATTS, 3},
                                      {XML_TOKEN_DATA_CHARS, 4},
                                      {XML_TOKEN_ENTITY_REF, 8},
                                      {XML_TOKEN_END_TAG, 12},
                                      {XML_TOKEN_NONE, 0}}));
    }
}

// Every complete token, cut at every inner position, is partial or a
// partial character (or, for data, a shorter token): never invalid.
TEST(ContentTok, EveryCutOfACompleteTokenAsksForMore) {
    const std::vector<std::string> tokens = {"<a b='c' d=\"&amp;\"/>",
                                             "</a:b >",
                                             "<!--x-y-->",
                                             "<![CDATA[",
                                             "<?pi d?>",
                                             "<?xml version='1.0'?>",
                                             "&#x1F600;",
                                             "&name;",
                                             "<\xC3\x80\xE3\x80\x87 a='\xF0\x9F\x98\x80'>"};
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        for (const std::string& t : tokens) {
            Encoded e = encode(t, form);
            for (size_t cut = 1; cut < e.bytes.size(); ++cut) {
                std::string part = e.bytes.substr(0, cut);
                const char* next = nullptr;
                int tok = enc->scanners[XML_CONTENT_STATE](enc, part.data(),
                                                           part.data() + part.size(), &next);
                SCOPED_TRACE(::testing::Message() << formName(form) << " " << t << " cut " << cut);
                EXPECT_TRUE(tok == XML_TOKEN_PARTIAL || tok == XML_TOKEN_PARTIAL_CHAR) << tok;
            }
        }
    }
}

// UTF-8 trail bytes, overlong forms and the values outside Unicode.
TEST(ContentTok, Utf8SequencesAreChecked) {
    runCases(
        {
            {"\xC3", XML_TOKEN_PARTIAL_CHAR, 0},
            {"a\xC3", XML_TOKEN_DATA_CHARS, 1},
            {"\xE3\x80", XML_TOKEN_PARTIAL_CHAR, 0},
            {"\xF0\x9F\x98", XML_TOKEN_PARTIAL_CHAR, 0},
            {"\xC3\x3C", XML_TOKEN_INVALID, 0},
            {"a\xC3\x3C", XML_TOKEN_DATA_CHARS, 1},
            {std::string("<a\xC3\x00>", 5), XML_TOKEN_INVALID, 2},
            {std::string("<\xC3\x00>", 4), XML_TOKEN_INVALID, 1},
            {"<a b='\xC3\x3C'>", XML_TOKEN_INVALID, 6},
            {"\xC0\x80", XML_TOKEN_INVALID, 0},
            {"\xC1\xBF", XML_TOKEN_INVALID, 0},
            {"\xE0\x80\x80", XML_TOKEN_INVALID, 0},
            {"\xE0\x9F\xBF", XML_TOKEN_INVALID, 0},
            {"\xE0\xA0\x80", XML_TOKEN_DATA_CHARS, 3},
            {"\xE3\x80\x41", XML_TOKEN_INVALID, 0},
            {"\xED\xA0\x80", XML_TOKEN_INVALID, 0},
            {"\xED\x9F\xBF", XML_TOKEN_DATA_CHARS, 3},
            {"\xF0\x80\x80\x80", XML_TOKEN_INVALID, 0},
            {"\xF0\x8F\xBF\xBF", XML_TOKEN_INVALID, 0},
            {"\xF4\x8F\xBF\xBF", XML_TOKEN_DATA_CHARS, 4},
            {"\xF4\x90\x80\x80", XML_TOKEN_INVALID, 0},
            {"\xF0\x9F\x98\x3C", XML_TOKEN_INVALID, 0},
            {"\xF5\x80\x80\x80", XML_TOKEN_INVALID, 0},
            {"\xFE", XML_TOKEN_INVALID, 0},
            {"\xFF", XML_TOKEN_INVALID, 0},
            {"\x80", XML_TOKEN_INVALID, 0},
            {"a\x80", XML_TOKEN_DATA_CHARS, 1},
            {"<a\xC3", XML_TOKEN_PARTIAL_CHAR, 0},
            {"<!--\xED\xA0\x80-->", XML_TOKEN_INVALID, 4},
            {"<?pi \xC3\x3C?>", XML_TOKEN_INVALID, 5},
        },
        XML_CONTENT_STATE, false, false, {Form::Utf8});
}

// Attribute values longer than a word with what ends or refuses them at
// every offset: the one-byte records skip printable text a word at a time.
TEST(ContentTok, LongAttributeValues) {
    struct Piece {
        std::string text;
        int tok;       // of the whole tag
        bool atPiece;  // the token's end is at the piece (else after the tag)
        bool utf8Only;
    };
    const Piece pieces[] = {
        {"", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, false, false},
        {"&amp;", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, false, false},
        {"&#x41;", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, false, false},
        {"\"", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, false, false},
        {"!#$%()", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, false, false},
        {"\xC3\xA9\xE2\x82\xAC", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, false, false},
        {"\t\r\n", XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS, false, false},
        {"<", XML_TOKEN_INVALID, true, false},
        {"\x01", XML_TOKEN_INVALID, true, false},
        {"\x80", XML_TOKEN_INVALID, true, true},
        {"\xC3<", XML_TOKEN_INVALID, true, true},
    };
    std::vector<TokCase> utf8, all;
    for (const Piece& p : pieces) {
        for (size_t before = 0; before <= 17; ++before) {
            const std::string head = "<Property Value='" + std::string(before, 'x');
            const std::string tag = head + p.text + std::string(19, 'y') + "'/>";
            const TokCase c = {tag, p.tok, p.atPiece ? head.size() : tag.size()};
            (p.utf8Only ? utf8 : all).push_back(c);
            // Cut inside the value: more input is needed.
            (p.utf8Only ? utf8 : all).push_back({head, XML_TOKEN_PARTIAL, 0});
        }
    }
    runCases(all, XML_CONTENT_STATE, false, false);
    runCases(utf8, XML_CONTENT_STATE, false, false, {Form::Utf8});
}

std::string units(std::initializer_list<unsigned> us, Form form) {
    std::string s;
    for (unsigned u : us) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        s += form == Form::Utf16LE ? std::string{lo, hi} : std::string{hi, lo};
    }
    return s;
}

struct UnitCase {
    std::initializer_list<unsigned> units;
    size_t extraBytes;  // odd bytes appended
    int tok;
    size_t nextUnit;
};

// Surrogate pairing, units whose low byte looks like markup, odd lengths.
TEST(ContentTok, Utf16Units) {
    const UnitCase cases[] = {
        {{0xD83D, 0xDE00}, 0, XML_TOKEN_DATA_CHARS, 2},
        {{0xD83D}, 0, XML_TOKEN_PARTIAL_CHAR, 0},
        {{'a', 0xD83D}, 0, XML_TOKEN_DATA_CHARS, 1},
        {{0xD83D, 'a'}, 0, XML_TOKEN_INVALID, 0},
        {{'a', 0xD83D, 'a'}, 0, XML_TOKEN_DATA_CHARS, 1},
        {{0xD83D, 0xD83D}, 0, XML_TOKEN_INVALID, 0},
        {{0xDE00}, 0, XML_TOKEN_INVALID, 0},
        {{'a', 0xDE00}, 0, XML_TOKEN_DATA_CHARS, 1},
        {{0x013C, 0x0126}, 0, XML_TOKEN_DATA_CHARS, 2},
        {{'a', 0x015D, 0x015D, 0x013E}, 0, XML_TOKEN_DATA_CHARS, 4},
        {{0xFFFE}, 0, XML_TOKEN_INVALID, 0},
        {{0xFFFF}, 0, XML_TOKEN_INVALID, 0},
        {{'<', 0x0100, '>'}, 0, XML_TOKEN_START_TAG_NO_ATTS, 3},
        {{'<', 0x2000, '>'}, 0, XML_TOKEN_INVALID, 1},
        {{'<', 'a', 0x2000, '>'}, 0, XML_TOKEN_INVALID, 2},
        {{'<', 0xD83D, 0xDE00, '>'}, 0, XML_TOKEN_INVALID, 1},
        {{'<', 'a', '>'}, 1, XML_TOKEN_START_TAG_NO_ATTS, 3},
        {{'<', 'a'}, 1, XML_TOKEN_PARTIAL, 0},
        {{}, 1, XML_TOKEN_PARTIAL, 0},
        {{'a'}, 1, XML_TOKEN_DATA_CHARS, 1},
    };
    for (Form form : {Form::Utf16LE, Form::Utf16BE}) {
        const ENCODING* enc = recordOf(form);
        for (const UnitCase& c : cases) {
            std::string text = units(c.units, form) + std::string(c.extraBytes, 'x');
            std::unique_ptr<char[]> buf(new char[text.size() + 1]);
            std::copy(text.begin(), text.end(), buf.get());
            const char* next = nullptr;
            int tok =
                enc->scanners[XML_CONTENT_STATE](enc, buf.get(), buf.get() + text.size(), &next);
            SCOPED_TRACE(::testing::Message()
                         << formName(form) << " case of " << c.units.size() << " units");
            EXPECT_EQ(tok, c.tok);
            if (tok == c.tok && tok >= 0) {
                EXPECT_EQ(next, buf.get() + 2 * c.nextUnit);
            }
        }
    }
}

// Odd-length ranges for every state scanner: one byte is partial.
TEST(ContentTok, OneByteUtf16RangeIsPartial) {
    const char b = '<';
    for (Form form : {Form::Utf16LE, Form::Utf16BE}) {
        const ENCODING* enc = recordOf(form);
        for (int state : {XML_PROLOG_STATE, XML_CONTENT_STATE, XML_CDATA_SECTION_STATE}) {
            const char* next = nullptr;
            EXPECT_EQ(enc->scanners[state](enc, &b, &b + 1, &next), XML_TOKEN_PARTIAL);
            EXPECT_EQ(enc->scanners[state](enc, &b, &b, &next), XML_TOKEN_NONE);
        }
    }
}

TEST(ContentTok, InternalRecordsTakeCrAsWhiteSpace) {
    const ENCODING* encs[] = {XmlGetUtf8InternalEncoding(), XmlGetUtf16InternalEncoding()};
    for (const ENCODING* enc : encs) {
        std::string text =
            enc->minBytesPerChar == 2 ? std::string("<\0a\0\r\0>\0", 8) : std::string("<a\r>");
        const char* next = nullptr;
        EXPECT_EQ(
            enc->scanners[XML_CONTENT_STATE](enc, text.data(), text.data() + text.size(), &next),
            XML_TOKEN_START_TAG_NO_ATTS);
        std::string cr = enc->minBytesPerChar == 2 ? std::string("\r\0", 2) : std::string("\r");
        EXPECT_EQ(enc->scanners[XML_CONTENT_STATE](enc, cr.data(), cr.data() + cr.size(), &next),
                  XML_TOKEN_DATA_CHARS);
    }
}

}  // namespace
