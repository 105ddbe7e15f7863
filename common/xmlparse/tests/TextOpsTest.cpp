// The operations on accepted text (attributes, character references, names,
// positions, public identifiers), in UTF-8 and both UTF-16 byte orders.

#include "common/xmlparse/tests/TokTestSupport.h"

using namespace xmltest;

namespace {

// The attributes of the whole tag in e: from getAtts, or as the content
// scanner records them while it accepts the tag.
size_t attributesOf(const ENCODING* enc, const Encoded& e, bool scanned, size_t max,
                    ATTRIBUTE* atts) {
    if (!scanned) return enc->getAtts(enc, e.begin(), e.end(), max, atts);
    ATTRIBUTE_SINK sink = {atts, max, 0, nullptr};
    const char* next = nullptr;
    const int tok = enc->contentTokAtts(enc, e.begin(), e.end(), &next, &sink);
    EXPECT_TRUE(tok == XML_TOKEN_START_TAG_WITH_ATTS || tok == XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS)
        << tok;
    EXPECT_EQ(next, e.end());
    return sink.count;
}

// The content scanner records where the element name of each kind of start
// tag ends.
TEST(ContentTokAtts, ElementNameEnd) {
    const std::pair<std::string, size_t> cases[] = {
        {"<a>", 2},
        {"<Property/>", 9},
        {"<p:e a='1'>", 4},
        {"<\xC3\xA9t\xC3\xA9\n b='2'/>", 6},
        {"<Instance\tPath='/usr' DateTime='2024'/>", 9},
    };
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form, true);
        for (const auto& c : cases) {
            Encoded e = encode(c.first, form);
            ATTRIBUTE atts[2];
            ATTRIBUTE_SINK sink = {atts, 2, 0, nullptr};
            const char* next = nullptr;
            EXPECT_GT(enc->contentTokAtts(enc, e.begin(), e.end(), &next, &sink), 0);
            EXPECT_EQ(next, e.end());
            EXPECT_EQ(sink.nameEnd, e.at(c.second)) << formName(form) << " " << c.first;
        }
    }
}

struct AttCase {
    std::string value;  // between single quotes
    char normalized;
};

TEST(GetAtts, NormalisationMarks) {
    const AttCase cases[] = {
        {"x y", 1},     {"xy", 1},
        {"", 1},        {"x  y", 0},
        {" x", 0},      {"x ", 0},
        {"x\ty", 0},    {"x\ry", 0},
        {"x\ny", 0},    {"\t", 0},
        {"x&amp;y", 0}, {"a b c", 1},
        {"\"", 1},      {"\xC3\xA9 \xC3\xA9", 1},
        // Longer than a word, the marks' causes at different offsets.
        {"abcdefghij klmnopq rstuvwxyz", 1},
        {"abcdefghijkl  mnopqrstuvwxyz", 0},
        {"abcdefghijklmn&amp;opqrstuv", 0},
        {"abcdefghijklmnopqrstuv\tw", 0},
        {"abcdefghijklmnopqrstuvw\nx", 0},
        {"abcdefghi\xC3\xA9 jklmnop\xE2\x82\xAC qrstuvwxyz", 1},
        {"abcdefghijklmnop ", 0},
        {"abcdefghijk\"lmnopqrstu \"vwxyz", 1},
        {"abcdefgh!#$%()ijklmnop qrstuvwxyz", 1},
    };
    for (bool scanned : {false, true}) {
        for (Form form : c_AllForms) {
            const ENCODING* enc = recordOf(form);
            for (const AttCase& c : cases) {
                std::string tag = "<e a='" + c.value + "'>";
                Encoded e = encode(tag, form);
                ATTRIBUTE att[2] = {};
                SCOPED_TRACE(::testing::Message() << formName(form) << " value \"" << c.value
                                                  << "\"" << (scanned ? " scanned" : ""));
                ASSERT_EQ(attributesOf(enc, e, scanned, 2, att), 1u);
                EXPECT_EQ(att[0].normalized, c.normalized);
                EXPECT_EQ(att[0].name, e.at(3));
                EXPECT_EQ(att[0].nameEnd, e.at(4));
                EXPECT_EQ(att[0].valuePtr, e.at(6));
                EXPECT_EQ(att[0].valueEnd, e.at(6 + c.value.size()));
            }
        }
    }
}

TEST(GetAtts, CountsBeyondTheArray) {
    for (bool scanned : {false, true}) {
        for (Form form : c_AllForms) {
            const ENCODING* enc = recordOf(form);
            SCOPED_TRACE(::testing::Message() << formName(form) << (scanned ? " scanned" : ""));
            Encoded e = encode("<\xC3\xA9 a=\"1\"\n\xC3\xA9='x>y' c='3'/>", form);
            ATTRIBUTE att[1] = {};
            EXPECT_EQ(attributesOf(enc, e, scanned, 1, att), 3u);
            EXPECT_EQ(att[0].name, e.at(4));
            EXPECT_EQ(att[0].valuePtr, e.at(7));
            EXPECT_EQ(att[0].valueEnd, e.at(8));
            ATTRIBUTE all[3] = {};
            ASSERT_EQ(attributesOf(enc, e, scanned, 3, all), 3u);
            EXPECT_EQ(all[1].name, e.at(10));
            EXPECT_EQ(all[1].nameEnd, e.at(12));
            EXPECT_EQ(all[1].valuePtr, e.at(14));
            EXPECT_EQ(all[1].valueEnd, e.at(17));
            EXPECT_EQ(all[2].name, e.at(19));
            EXPECT_EQ(attributesOf(enc, e, scanned, 0, nullptr), 3u);
            Encoded none = encode("<a>", form);
            EXPECT_EQ(enc->getAtts(enc, none.begin(), none.end(), 1, att), 0u);
        }
    }
}

// Names longer than a word, each followed by another of the characters that
// may end a name in a tag.
TEST(GetAtts, LongNames) {
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        const std::string tag =
            "<InventoryProperty ArchitectureName='amd64' Maintainer.Address\t=\r\n'x'"
            " Description-\xC3\xA9" "dition-Text= 'y'\nInstallDateTime='z'/>";
        Encoded e = encode(tag, form);
        for (bool scanned : {false, true}) {
            ATTRIBUTE att[4] = {};
            SCOPED_TRACE(::testing::Message() << formName(form) << (scanned ? " scanned" : ""));
            ASSERT_EQ(attributesOf(enc, e, scanned, 4, att), 4u);
            const char* names[] = {"ArchitectureName", "Maintainer.Address",
                                   ("Description-\xC3\xA9"
                                    "dition-Text"),
                                   "InstallDateTime"};
            const char* values[] = {"amd64", "x", "y", "z"};
            for (size_t i = 0; i < 4; ++i) {
                const size_t name = tag.find(names[i]);
                const size_t value = tag.find(std::string("'") + values[i] + "'") + 1;
                EXPECT_EQ(att[i].name, e.at(name)) << i;
                EXPECT_EQ(att[i].nameEnd, e.at(name + strlen(names[i]))) << i;
                EXPECT_EQ(att[i].valuePtr, e.at(value)) << i;
                EXPECT_EQ(att[i].valueEnd, e.at(value + strlen(values[i]))) << i;
                EXPECT_EQ(att[i].normalized, 1) << i;
            }
            ASSERT_EQ(attributesOf(enc, e, scanned, 0, nullptr), 4u);
        }
    }
}

TEST(CharRefNumber, Values) {
    const std::pair<std::string, int> cases[] = {
        {"&#x41;", 65},
        {"&#65;", 65},
        {"&#x00041;", 65},
        {"&#xaB;", 0xAB},
        {"&#9;", 9},
        {"&#xA0;", 0xA0},
        {"&#x10FFFF;", 0x10FFFF},
        {"&#0;", -1},
        {"&#x1F;", -1},
        {"&#xD800;", -1},
        {"&#xDFFF;", -1},
        {"&#xFFFE;", -1},
        {"&#xFFFF;", -1},
        {"&#1114112;", -1},
        {"&#x110000;", -1},
        {"&#99999999999999999999;", -1},
        {"&#xFFFFFFFFFFFF;", -1},
    };
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        for (const auto& c : cases) {
            Encoded e = encode(c.first, form);
            EXPECT_EQ(enc->charRefNumber(enc, e.begin()), c.second)
                << formName(form) << " " << c.first;
        }
    }
}

TEST(PredefinedEntityName, Names) {
    const std::pair<std::string, int> cases[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"LT", 0},
        {"l", 0},    {"ltx", 0},  {"", 0},      {"ampx", 0},   {"quo", 0},
    };
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        for (const auto& c : cases) {
            Encoded e = encode(c.first, form);
            EXPECT_EQ(enc->predefinedEntityName(enc, e.begin(), e.end()), c.second)
                << formName(form) << " " << c.first;
        }
    }
}

struct NamePair {
    std::string a, b;
    int same;
};

TEST(Names, SameName) {
    const NamePair cases[] = {
        {"abc>", "abc ", 1},
        {"abc>", "abd>", 0},
        {"ab>", "abc>", 0},
        {"abc>", "ab>", 0},
        {"a.b-c=", "a.b-c/", 1},
        {"\xC3\xA9t>", "\xC3\xA9t>", 1},
        {"\xC3\xA9>", "\xC3\xA8>", 0},
        {"a\xC3\xA9>", "a>", 0},
        {"a:b ", "a:b>", 1},
        {"a:b ", "a:c ", 0},
    };
    for (bool ns : {false, true}) {
        for (Form form : c_AllForms) {
            const ENCODING* enc = recordOf(form, ns);
            for (const NamePair& c : cases) {
                Encoded a = encode(c.a, form), b = encode(c.b, form);
                EXPECT_EQ(enc->sameName(enc, a.begin(), b.begin()), c.same)
                    << formName(form) << " " << c.a << " ~ " << c.b;
            }
        }
    }
}

TEST(Names, MatchesAsciiAndLength) {
    const struct {
        std::string text;
        const char* ascii;
        int matches;
        size_t length;  // UTF-8 bytes
    } cases[] = {
        {"version=", "version", 1, 7},     {"versions=", "version", 0, 8},
        {"vers=", "version", 0, 4},        {"a:b=", "a:b", 1, 3},
        {"\xC3\xA9t\xC3\xA9 ", "x", 0, 5}, {"CDATA ", "CDATA", 1, 5},
        {"a-b.c1'", "a-b.c1", 1, 6},
    };
    for (bool ns : {false, true}) {
        for (Form form : c_AllForms) {
            const ENCODING* enc = recordOf(form, ns);
            for (const auto& c : cases) {
                Encoded e = encode(c.text, form);
                SCOPED_TRACE(::testing::Message() << formName(form) << " " << c.text);
                EXPECT_EQ(enc->nameMatchesAscii(enc, e.begin(), c.ascii), c.matches);
                EXPECT_EQ(static_cast<size_t>(enc->nameLength(enc, e.begin())), e.map(c.length));
            }
        }
    }
}

TEST(Names, SkipS) {
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        Encoded e = encode(" \t\r\na b", form);
        EXPECT_EQ(enc->skipS(enc, e.begin()), e.at(4));
        EXPECT_EQ(enc->skipS(enc, e.at(4)), e.at(4));
    }
}

struct PositionCase {
    std::string text;
    uint64_t lines, column;
};

TEST(UpdatePosition, LinesAndColumns) {
    const PositionCase cases[] = {
        {"ab\r\ncd", 1, 2},
        {"a\rb", 1, 1},
        {"a\n\nb", 2, 1},
        {"\r\r\n", 2, 0},
        {"abc", 0, 3},
        {"", 0, 0},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0, 3},
        {"x\n\xF0\x9F\x98\x80y", 1, 2},
    };
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        for (const PositionCase& c : cases) {
            Encoded e = encode(c.text, form);
            POSITION pos = {0, 0};
            enc->updatePosition(enc, e.begin(), e.end(), &pos);
            EXPECT_EQ(pos.lineNumber, c.lines) << formName(form) << " " << c.text;
            EXPECT_EQ(pos.columnNumber, c.column) << formName(form) << " " << c.text;
        }
        // Counts add to the position given; a break restarts the column.
        Encoded e = encode("ab\ncd", form);
        POSITION pos = {4, 7};
        enc->updatePosition(enc, e.begin(), e.at(2), &pos);
        EXPECT_EQ(pos.columnNumber, 9u);
        enc->updatePosition(enc, e.at(2), e.end(), &pos);
        EXPECT_EQ(pos.lineNumber, 5u);
        EXPECT_EQ(pos.columnNumber, 2u);
    }
}

// Longer texts, which the one-byte records count a word at a time: a
// multi-byte character, a tab or a line break at every offset from a word's
// start, with printable text around it.
TEST(UpdatePosition, CharactersAtEveryOffsetOfLongText) {
    struct Piece {
        const char* text;
        uint64_t lines;
        uint64_t columns;  // of the piece itself, when it breaks no line
    };
    const Piece pieces[] = {
        {"\xC3\xA9", 0, 1}, {"\xE2\x82\xAC", 0, 1}, {"\xF0\x9F\x98\x80", 0, 1}, {"\t", 0, 1},
        {"\n", 1, 0},       {"\r\n", 1, 0},         {"\r", 1, 0},               {"\n\n", 2, 0},
    };
    for (Form form : c_AllForms) {
        const ENCODING* enc = recordOf(form);
        for (const Piece& p : pieces) {
            for (size_t before = 0; before <= 17; ++before) {
                const std::string text =
                    std::string(before, 'x') + p.text + std::string(19, 'y') + "<a b='c'/>";
                Encoded e = encode(text, form);
                POSITION pos = {0, 0};
                enc->updatePosition(enc, e.begin(), e.end(), &pos);
                const uint64_t tail = 19 + 10;
                EXPECT_EQ(pos.lineNumber, p.lines) << formName(form) << " " << before;
                EXPECT_EQ(pos.columnNumber, p.lines ? tail : before + p.columns + tail)
                    << formName(form) << " " << p.text << " " << before;
            }
        }
    }
    // ISO-8859-1: every byte from 0x80 up is a character of its own.
    const ENCODING* latin1 = &latin1_encoding.enc;
    for (size_t before = 0; before <= 17; ++before) {
        const std::string text = std::string(before, 'x') + "\xE9\xA0\xFF" + std::string(19, 'y');
        POSITION pos = {0, 0};
        latin1->updatePosition(latin1, text.data(), text.data() + text.size(), &pos);
        EXPECT_EQ(pos.lineNumber, 0u);
        EXPECT_EQ(pos.columnNumber, before + 3 + 19) << before;
    }
}

// Bytes the tokenizer would refuse: a lead byte steps over its length
// unchecked, and one cut off at the end still counts a column.
TEST(UpdatePosition, UncheckedUtf8Bytes) {
    const PositionCase cases[] = {
        {"\x80\x80" "a", 0, 3},
        {"ab\xE2\x82", 0, 3},
        {"\xE2\n", 0, 1},
        {"\xE2\nab", 0, 2},
        {"\xC3\r\nx", 1, 1},
        {"a\r", 1, 0},
    };
    const ENCODING* enc = recordOf(Form::Utf8);
    for (const PositionCase& c : cases) {
        POSITION pos = {0, 0};
        enc->updatePosition(enc, c.text.data(), c.text.data() + c.text.size(), &pos);
        EXPECT_EQ(pos.lineNumber, c.lines) << c.text;
        EXPECT_EQ(pos.columnNumber, c.column) << c.text;
    }
}

struct PublicIdCase {
    std::string literal;  // with its quotes
    int ok;
    size_t bad;
};

TEST(IsPublicId, Characters) {
    const PublicIdCase cases[] = {
        {"'-//W3C//DTD XHTML 1.0 Strict//EN'", 1, 0},
        {"\"a'b()+,./:=?;!*#@$_%\r\n\"", 1, 0},
        {"''", 1, 0},
        {"'a\tb'", 0, 2},
        {"'a{b'", 0, 2},
        {"'a\"'", 0, 2},
        {"'a<'", 0, 2},
        {"'a&'", 0, 2},
        {"'\xC3\xA9'", 0, 1},
        {"'a\xC2\xB7'", 0, 2},
    };
    for (bool ns : {false, true}) {
        for (Form form : c_AllForms) {
            const ENCODING* enc = recordOf(form, ns);
            for (const PublicIdCase& c : cases) {
                Encoded e = encode(c.literal, form);
                const char* bad = nullptr;
                SCOPED_TRACE(::testing::Message() << formName(form) << " " << c.literal);
                EXPECT_EQ(enc->isPublicId(enc, e.begin(), e.end(), &bad), c.ok);
                if (!c.ok) {
                    EXPECT_EQ(bad, e.at(c.bad));
                }
            }
        }
    }
    const ENCODING* latin1 = &latin1_encoding.enc;
    const char text[] = "'a\xAA'";
    const char* bad = nullptr;
    EXPECT_EQ(latin1->isPublicId(latin1, text, text + 4, &bad), 0);
    EXPECT_EQ(bad, text + 2);
}

}  // namespace
