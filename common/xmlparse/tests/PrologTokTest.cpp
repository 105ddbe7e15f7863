// The prolog and CDATA-section scanners on tables of byte strings, in UTF-8
// and both UTF-16 byte orders.

#include "common/xmlparse/tests/TokTestSupport.h"

using namespace xmltest;

namespace {

TEST(PrologTok, TableInEveryForm) {
    runCases(
        {
            {"", XML_TOKEN_NONE, 0},
            // "<" and what follows it.
            {"<a", XML_TOKEN_INSTANCE_START, 0},
            {"<\xC3\xA9", XML_TOKEN_INSTANCE_START, 0},
            {"<", XML_TOKEN_PARTIAL, 0},
            {"<1", XML_TOKEN_INVALID, 1},
            {"</a>", XML_TOKEN_INVALID, 1},
            {"<!", XML_TOKEN_PARTIAL, 0},
            {"<!DOCTYPE a", XML_TOKEN_DECL_OPEN, 9},
            {"<!DOCTYPE\na", XML_TOKEN_DECL_OPEN, 9},
            {"<!DOCTYPE", XML_TOKEN_PARTIAL, 0},
            {"<!DOC1", XML_TOKEN_INVALID, 5},
            {"<!DOCTYPE>", XML_TOKEN_INVALID, 9},
            {"<!ENTITY%a", XML_TOKEN_DECL_OPEN, 8},
            {"<!ENTITY% a", XML_TOKEN_INVALID, 8},
            {"<!ENTITY%%", XML_TOKEN_INVALID, 8},
            {"<!ENTITY%", XML_TOKEN_PARTIAL, 0},
            {"<![", XML_TOKEN_COND_SECT_OPEN, 3},
            {"<!--c-->", XML_TOKEN_COMMENT, 8},
            {"<!--c", XML_TOKEN_PARTIAL, 0},
            {"<!-c", XML_TOKEN_INVALID, 3},
            {"<?pi?>", XML_TOKEN_PI, 6},
            {"<?xml version='1.0'?>", XML_TOKEN_XML_DECL, 21},
            {"<?XmL ?>", XML_TOKEN_INVALID, 5},
            // White space.
            {" \n\t", XML_TOKEN_PROLOG_S, 3},
            {" \r", XML_TOKEN_PROLOG_S, 1},
            {" \r\n", XML_TOKEN_PROLOG_S, 3},
            {"\r", XML_TOKEN_TRAILING_CR, 0},
            {"\r\n ", XML_TOKEN_PROLOG_S, 3},
            {"\r ", XML_TOKEN_PROLOG_S, 2},
            {" x", XML_TOKEN_PROLOG_S, 1},
            // Punctuation.
            {">", XML_TOKEN_DECL_CLOSE, 1},
            {"[", XML_TOKEN_OPEN_BRACKET, 1},
            {"]", XML_TOKEN_PARTIAL, 0},
            {"]]", XML_TOKEN_PARTIAL, 0},
            {"]]>", XML_TOKEN_COND_SECT_CLOSE, 3},
            {"]x", XML_TOKEN_CLOSE_BRACKET, 1},
            {"]]x", XML_TOKEN_CLOSE_BRACKET, 1},
            {"(", XML_TOKEN_OPEN_PAREN, 1},
            {",", XML_TOKEN_COMMA, 1},
            {"|", XML_TOKEN_OR, 1},
            {")", XML_TOKEN_PARTIAL, 0},
            {") ", XML_TOKEN_CLOSE_PAREN, 1},
            {")>", XML_TOKEN_CLOSE_PAREN, 1},
            {"))", XML_TOKEN_CLOSE_PAREN, 1},
            {"),", XML_TOKEN_CLOSE_PAREN, 1},
            {")|", XML_TOKEN_CLOSE_PAREN, 1},
            {")\r", XML_TOKEN_CLOSE_PAREN, 1},
            {")*", XML_TOKEN_CLOSE_PAREN_ASTERISK, 2},
            {")?", XML_TOKEN_CLOSE_PAREN_QUESTION, 2},
            {")+", XML_TOKEN_CLOSE_PAREN_PLUS, 2},
            {")a", XML_TOKEN_INVALID, 1},
            {")(", XML_TOKEN_INVALID, 1},
            // Literals.
            {"'abc' ", XML_TOKEN_LITERAL, 5},
            {"\"abc\">", XML_TOKEN_LITERAL, 5},
            {"'abc'%", XML_TOKEN_LITERAL, 5},
            {"'abc'[", XML_TOKEN_LITERAL, 5},
            {"'a\"b'\n", XML_TOKEN_LITERAL, 5},
            {"'<&\xC3\xA9'\r", XML_TOKEN_LITERAL, 6},
            {"''>", XML_TOKEN_LITERAL, 2},
            {"'abc'", XML_TOKEN_PARTIAL, 0},
            {"'abc", XML_TOKEN_PARTIAL, 0},
            {"'abc'x", XML_TOKEN_INVALID, 5},
            {"'abc'\"", XML_TOKEN_INVALID, 5},
            {"'a\x01'", XML_TOKEN_INVALID, 2},
            // Pound names.
            {"#PCDATA)", XML_TOKEN_POUND_NAME, 7},
            {"#PCDATA|", XML_TOKEN_POUND_NAME, 7},
            {"#REQUIRED>", XML_TOKEN_POUND_NAME, 9},
            {"#PCDATA,", XML_TOKEN_INVALID, 7},
            {"#PCDATA", XML_TOKEN_PARTIAL, 0},
            {"#", XML_TOKEN_PARTIAL, 0},
            {"#1", XML_TOKEN_INVALID, 1},
            {"# ", XML_TOKEN_INVALID, 1},
            // Parameter-entity references and the lone "%".
            {"%a;", XML_TOKEN_PARAM_ENTITY_REF, 3},
            {"% ", XML_TOKEN_PERCENT, 1},
            {"%%", XML_TOKEN_PERCENT, 1},
            {"%\n", XML_TOKEN_PERCENT, 1},
            {"%", XML_TOKEN_PARTIAL, 0},
            {"%a", XML_TOKEN_PARTIAL, 0},
            {"%1", XML_TOKEN_INVALID, 1},
            {"%a b", XML_TOKEN_INVALID, 2},
            // Names and name tokens.
            {"abc ", XML_TOKEN_NAME, 3},
            {"abc", XML_TOKEN_PARTIAL, 0},
            {"abc>", XML_TOKEN_NAME, 3},
            {"abc[", XML_TOKEN_NAME, 3},
            {"abc%", XML_TOKEN_NAME, 3},
            {"abc)", XML_TOKEN_NAME, 3},
            {"abc,", XML_TOKEN_NAME, 3},
            {"abc|", XML_TOKEN_NAME, 3},
            {"abc\r", XML_TOKEN_NAME, 3},
            {"a.b-1 ", XML_TOKEN_NAME, 5},
            {"1abc ", XML_TOKEN_NMTOKEN, 4},
            {".a ", XML_TOKEN_NMTOKEN, 2},
            {"-a ", XML_TOKEN_NMTOKEN, 2},
            {"\xC2\xB7"
             "a ",
             XML_TOKEN_NMTOKEN, 3},
            {"\xC3\xA9t\xC3\xA9 ", XML_TOKEN_NAME, 5},
            {"abc? ", XML_TOKEN_NAME_QUESTION, 4},
            {"abc*", XML_TOKEN_NAME_ASTERISK, 4},
            {"abc+", XML_TOKEN_NAME_PLUS, 4},
            {"1a?", XML_TOKEN_INVALID, 2},
            {"a(", XML_TOKEN_INVALID, 1},
            {"a=", XML_TOKEN_INVALID, 1},
            {"a'", XML_TOKEN_INVALID, 1},
            {"a\xC3\x97", XML_TOKEN_INVALID, 1},
            {"\xC3\x97", XML_TOKEN_INVALID, 0},
            {"\xF0\x9F\x98\x80", XML_TOKEN_INVALID, 0},
            // Characters that begin no token.
            {"&", XML_TOKEN_INVALID, 0},
            {"=", XML_TOKEN_INVALID, 0},
            {"?", XML_TOKEN_INVALID, 0},
            {"!", XML_TOKEN_INVALID, 0},
            {"/", XML_TOKEN_INVALID, 0},
            {";", XML_TOKEN_INVALID, 0},
            {"*", XML_TOKEN_INVALID, 0},
            {"+", XML_TOKEN_INVALID, 0},
            {"$", XML_TOKEN_INVALID, 0},
            {"\x01", XML_TOKEN_INVALID, 0},
        },
        XML_PROLOG_STATE, false, false);
}

TEST(PrologTok, NamespaceAwareNames) {
    runCases(
        {
            {"a:b ", XML_TOKEN_PREFIXED_NAME, 3},
            {"a:1 ", XML_TOKEN_PREFIXED_NAME, 3},
            {"a:b? ", XML_TOKEN_NAME_QUESTION, 4},
            {"a:b:c ", XML_TOKEN_NMTOKEN, 5},
            {"a:b:c?", XML_TOKEN_INVALID, 5},
            {"a: ", XML_TOKEN_NMTOKEN, 2},
            {"a:", XML_TOKEN_PARTIAL, 0},
            {"a:?", XML_TOKEN_INVALID, 2},
            {":a ", XML_TOKEN_NMTOKEN, 2},
            {"1:a ", XML_TOKEN_NMTOKEN, 3},
            {"a:\xC3\x97", XML_TOKEN_INVALID, 2},
            {"#a:b", XML_TOKEN_INVALID, 2},
            {"%a:b;", XML_TOKEN_INVALID, 2},
        },
        XML_PROLOG_STATE, false, true);
    runCases({{"a:b:c ", XML_TOKEN_NAME, 5}, {":a ", XML_TOKEN_NAME, 2}}, XML_PROLOG_STATE, false,
             false);
}

TEST(PrologTok, ContentModelSequence) {
    for (Form form : c_AllForms) {
        SCOPED_TRACE(formName(form));
        EXPECT_EQ(scanAll("(a|b)*>", form, XML_PROLOG_STATE),
                  (std::vector<Token>{{XML_TOKEN_OPEN_PAREN, 1},
                                      {XML_TOKEN_NAME, 2},
                                      {XML_TOKEN_OR, 3},
                                      {XML_TOKEN_NAME, 4},
                                      {XML_TOKEN_CLOSE_PAREN_ASTERISK, 6},
                                      {XML_TOKEN_DECL_CLOSE, 7},
                                      {XML_TOKEN_NONE, 0}}));
        EXPECT_EQ(scanAll("<!DOCTYPE d [<!ENTITY e 'v'>]><d/>", form, XML_PROLOG_STATE),
                  (std::vector<Token>{{XML_TOKEN_DECL_OPEN, 9},
                                      {XML_TOKEN_PROLOG_S, 10},
                                      {XML_TOKEN_NAME, 11},
                                      {XML_TOKEN_PROLOG_S, 12},
                                      {XML_TOKEN_OPEN_BRACKET, 13},
                                      {XML_TOKEN_DECL_OPEN, 21},
                                      {XML_TOKEN_PROLOG_S, 22},
                                      {XML_TOKEN_NAME, 23},
                                      {XML_TOKEN_PROLOG_S, 24},
                                      {XML_TOKEN_LITERAL, 27},
                                      {XML_TOKEN_DECL_CLOSE, 28},
                                      {XML_TOKEN_CLOSE_BRACKET, 29},
                                      {XML_TOKEN_DECL_CLOSE, 30},
                                      {XML_TOKEN_INSTANCE_START, 30}}));
    }
}

TEST(CdataSectionTok, TableInEveryForm) {
    runCases(
        {
            {"", XML_TOKEN_NONE, 0},
            {"]]>", XML_TOKEN_CDATA_SECT_CLOSE, 3},
            {"]]>x", XML_TOKEN_CDATA_SECT_CLOSE, 3},
            {"]]", XML_TOKEN_PARTIAL, 0},
            {"]", XML_TOKEN_PARTIAL, 0},
            {"]]x", XML_TOKEN_DATA_CHARS, 1},
            {"]x", XML_TOKEN_DATA_CHARS, 2},
            {"\r", XML_TOKEN_PARTIAL, 0},
            {"\r\n", XML_TOKEN_DATA_NEWLINE, 2},
            {"\rx", XML_TOKEN_DATA_NEWLINE, 1},
            {"\n", XML_TOKEN_DATA_NEWLINE, 1},
            {"ab]", XML_TOKEN_DATA_CHARS, 2},
            {"ab\r", XML_TOKEN_DATA_CHARS, 2},
            {"ab\n", XML_TOKEN_DATA_CHARS, 2},
            {"a<&b", XML_TOKEN_DATA_CHARS, 4},
            {"<!--x-->", XML_TOKEN_DATA_CHARS, 8},
            {"\x01", XML_TOKEN_INVALID, 0},
            {"a\x01", XML_TOKEN_DATA_CHARS, 1},
            {"\xC3\xA9\xF0\x9F\x98\x80", XML_TOKEN_DATA_CHARS, 6},
            {"\xEF\xBF\xBE", XML_TOKEN_INVALID, 0},
            {"a\xEF\xBF\xBE", XML_TOKEN_DATA_CHARS, 1},
        },
        XML_CDATA_SECTION_STATE, false, false);
    runCases(
        {
            {"\xC3", XML_TOKEN_PARTIAL_CHAR, 0},
            {"a\xC3", XML_TOKEN_DATA_CHARS, 1},
            {"\xC3\x5D", XML_TOKEN_INVALID, 0},
            {"\xED\xA0\x80", XML_TOKEN_INVALID, 0},
        },
        XML_CDATA_SECTION_STATE, false, false, {Form::Utf8});
}

TEST(CdataSectionTok, TokenSequence) {
    for (Form form : c_AllForms) {
        SCOPED_TRACE(formName(form));
        EXPECT_EQ(scanAll("x]]y]]>", form, XML_CDATA_SECTION_STATE),
                  (std::vector<Token>{{XML_TOKEN_DATA_CHARS, 1},
                                      {XML_TOKEN_DATA_CHARS, 2},
                                      {XML_TOKEN_DATA_CHARS, 4},
                                      {XML_TOKEN_CDATA_SECT_CLOSE, 7},
                                      {XML_TOKEN_NONE, 0}}));
    }
}

TEST(LiteralTok, AttributeValueTable) {
    runCases(
        {
            {"", XML_TOKEN_NONE, 0},
            {"abc", XML_TOKEN_DATA_CHARS, 3},
            {"a%b'\"", XML_TOKEN_DATA_CHARS, 5},
            {"a&amp;", XML_TOKEN_DATA_CHARS, 1},
            {"&amp;b", XML_TOKEN_ENTITY_REF, 5},
            {"&#65;", XML_TOKEN_CHAR_REF, 5},
            {"&am", XML_TOKEN_PARTIAL, 0},
            {"&a b", XML_TOKEN_INVALID, 2},
            {"\n", XML_TOKEN_DATA_NEWLINE, 1},
            {"\r\n", XML_TOKEN_DATA_NEWLINE, 2},
            {"\rx", XML_TOKEN_DATA_NEWLINE, 1},
            {"\r", XML_TOKEN_TRAILING_CR, 0},
            {" ", XML_TOKEN_ATTRIBUTE_VALUE_S, 1},
            {"\t ", XML_TOKEN_ATTRIBUTE_VALUE_S, 1},
            {"a b", XML_TOKEN_DATA_CHARS, 1},
            {"a\n", XML_TOKEN_DATA_CHARS, 1},
            {"<", XML_TOKEN_INVALID, 0},
            {"a<", XML_TOKEN_INVALID, 1},
            {"\xC3\xA9\xF0\x9F\x98\x80 ", XML_TOKEN_DATA_CHARS, 6},
        },
        XML_ATTRIBUTE_VALUE_LITERAL, true, false);
}

TEST(LiteralTok, EntityValueTable) {
    runCases(
        {
            {"", XML_TOKEN_NONE, 0},
            {"a b<c>", XML_TOKEN_DATA_CHARS, 6},
            {"%a;", XML_TOKEN_PARAM_ENTITY_REF, 3},
            {"a%", XML_TOKEN_DATA_CHARS, 1},
            {"% ", XML_TOKEN_PERCENT, 1},
            {"%", XML_TOKEN_PARTIAL, 0},
            {"a&b;", XML_TOKEN_DATA_CHARS, 1},
            {"&b;", XML_TOKEN_ENTITY_REF, 3},
            {"&#x41;", XML_TOKEN_CHAR_REF, 6},
            {"\n", XML_TOKEN_DATA_NEWLINE, 1},
            {"\r", XML_TOKEN_TRAILING_CR, 0},
            {"a\r", XML_TOKEN_DATA_CHARS, 1},
            {"\t", XML_TOKEN_DATA_CHARS, 1},
        },
        XML_ENTITY_VALUE_LITERAL, true, false);
}

TEST(LiteralTok, CutMultiByteCharacter) {
    runCases({{"\xC3", XML_TOKEN_PARTIAL_CHAR, 0}, {"a\xC3", XML_TOKEN_DATA_CHARS, 1}},
             XML_ATTRIBUTE_VALUE_LITERAL, true, false, {Form::Utf8});
}

}  // namespace

namespace {

// Every token cut before its end (or before the character that ends it)
// asks for more input.
TEST(PrologTok, EveryCutOfACompleteTokenAsksForMore) {
    const struct {
        int state;
        std::string token;
    } cases[] = {
        {XML_PROLOG_STATE, "<!DOCTYPE a"},   {XML_PROLOG_STATE, "<!ENTITY%a"},
        {XML_PROLOG_STATE, "'l\xC3\xA9t' "}, {XML_PROLOG_STATE, "#PCDATA)"},
        {XML_PROLOG_STATE, "%name;"},        {XML_PROLOG_STATE, "n\xC3\xA9me "},
        {XML_PROLOG_STATE, "name? "},        {XML_PROLOG_STATE, ")*"},
        {XML_PROLOG_STATE, "]]>"},           {XML_PROLOG_STATE, "<!--c-->"},
        {XML_PROLOG_STATE, "<?pi x?>"},      {XML_CDATA_SECTION_STATE, "]]>"},
        {XML_CDATA_SECTION_STATE, "\r\n"},   {XML_CONTENT_STATE, "\r\n"},
    };
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        for (const auto& c : cases) {
            Encoded e = encode(c.token, form);
            const char* fullNext = nullptr;
            int full = enc->scanners[c.state](enc, e.begin(), e.end(), &fullNext);
            ASSERT_GT(full, 0) << c.token;
            size_t tokenEnd = static_cast<size_t>(fullNext - e.begin());
            for (size_t cut = 1; cut < e.bytes.size(); ++cut) {
                std::string part = e.bytes.substr(0, cut);
                const char* next = nullptr;
                int tok =
                    enc->scanners[c.state](enc, part.data(), part.data() + part.size(), &next);
                SCOPED_TRACE(::testing::Message()
                             << formName(form) << " " << c.token << " cut " << cut);
                if (tok == full && static_cast<size_t>(next - part.data()) == tokenEnd) continue;
                EXPECT_TRUE(tok == XML_TOKEN_PARTIAL || tok == XML_TOKEN_PARTIAL_CHAR ||
                            tok == XML_TOKEN_TRAILING_CR || tok == XML_TOKEN_TRAILING_RSQB)
                    << tok;
            }
        }
    }
}

}  // namespace
