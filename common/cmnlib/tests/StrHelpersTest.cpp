// Escapes, case-insensitive helpers, bounded formatting and line input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/Sprintf.h"
#include "common/cmnlib/StrCase.h"
#include "common/cmnlib/StrEscape.h"
#include "common/cmnlib/TextLines.h"
#include "common/cmnlib/tests/ForkChild.h"

namespace {

struct TextPairT {
    std::string m_in;
    std::string m_out;
};

TEST(StrCExpTest, ExpandsEscapesInPlace) {
    const TextPairT cases[] = {
        {"a\\tb", "a\tb"},  {"\\101", "A"},
        {"\\x41", "A"},     {"\\q", "q"},
        {"\\9", "9"},       {"\\n\\r\\v\\b\\f", "\n\r\v\b\f"},
        {"\\\\", "\\"},     {"x\\", "x"},
        {"\\1012", "A2"},   {"\\18", std::string("\001") + "8"},
        {"\\x4g", "\004g"}, {"\\x414", "A4"},
        {"\\4", "4"},       {"\\377", "\377"},
        {"\\\"", "\""},     {"plain", "plain"},
        {"", ""},
    };
    for (const TextPairT& c : cases) {
        SCOPED_TRACE(c.m_in);
        std::vector<char> buf(c.m_in.begin(), c.m_in.end());
        buf.push_back('\0');
        EXPECT_EQ(buf.data(), StrCExp(buf.data()));
        EXPECT_EQ(c.m_out, std::string(buf.data()));
    }
    // \x without digits gives a zero byte, which ends the text.
    char zero[] = "a\\xzb";
    StrCExp(zero);
    EXPECT_EQ(0, memcmp(zero, "a\0zb", 5));
}

TEST(StrCUnExpTest, EscapesAndMeasures) {
    const TextPairT cases[] = {
        {"\t\001", "\\t\\001"},
        {"a\nb\rc\vd\be\ff", "a\\nb\\rc\\vd\\be\\ff"},
        {"say \"hi\" \\o/", "say \\\"hi\\\" \\\\o/"},
        {"\177\037", "\\177\\037"},
        {"\xc3\xa9", "\xc3\xa9"},  // bytes from 0x80 up are copied
        {"", ""},
    };
    for (const TextPairT& c : cases) {
        SCOPED_TRACE(c.m_out);
        char out[64];
        EXPECT_EQ(int(c.m_out.size()), StrCUnExp(c.m_in.c_str(), out, sizeof(out)));
        EXPECT_EQ(c.m_out, std::string(out));
        EXPECT_EQ(int(c.m_out.size()), StrCUnExp(c.m_in.c_str(), nullptr, 0));
        // Round trip.
        EXPECT_EQ(c.m_in, std::string(StrCExp(out)));
    }
}

TEST(StrCUnExpTest, SmallBufferGetsAPrefixWithoutTerminator) {
    char out[8];
    memset(out, 'Z', sizeof(out));
    EXPECT_EQ(6, StrCUnExp("ab\001", out, 4));
    EXPECT_EQ(0, memcmp(out, "ab\\0ZZZZ", 8));
    memset(out, 'Z', sizeof(out));
    EXPECT_EQ(3, StrCUnExp("a\t", out, 3));  // exactly the text: no room for the zero
    EXPECT_EQ(0, memcmp(out, "a\\tZ", 4));
    EXPECT_EQ(3, StrCUnExp("a\t", out, 4));
    EXPECT_STREQ("a\\t", out);
}

TEST(StrIStrTest, FindsIgnoringCase) {
    struct CaseT {
        const char* m_hay;
        const char* m_needle;
        int m_at;  // -1 for none
    };
    const CaseT cases[] = {
        {"Hello World", "WORLD", 6},
        {"Hello", "hello", 0},
        {"aaAB", "ab", 2},
        {"abc", "abcd", -1},
        {"abc", "", -1},
        {"", "a", -1},
        {"xyz", "q", -1},
        {"MiXeD", "xed", 2},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_hay);
        char* found = StrIStr(c.m_hay, c.m_needle);
        EXPECT_EQ(c.m_at < 0 ? nullptr : c.m_hay + c.m_at, found);
    }
}

TEST(StrnICmpTest, ComparesAPrefixIgnoringCase) {
    struct CaseT {
        const char* m_a;
        const char* m_b;
        size_t m_n;
        int m_result;
    };
    const CaseT cases[] = {
        {"ABC", "abd", 2, 0},     {"ABC", "abd", 3, 'c' - 'd'}, {"x", "y", 0, 0},
        {"Ab", "ABC", 3, -'C'},   {"abc", "ab", 5, 'c'},        {"same", "SAME", 10, 0},
        {"[", "a", 1, '[' - 'a'}, {"Z", "a", 1, 'z' - 'a'},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_a << " " << c.m_b << " " << c.m_n);
        EXPECT_EQ(c.m_result, StrnICmp(c.m_a, c.m_b, c.m_n));
    }
}

TEST(CaseConversionTest, ConvertsAsciiLettersInPlace) {
    unsigned char text[] = "Mixed 123 \xc3\xa9 Text";
    EXPECT_EQ(text, UpCase(text));
    EXPECT_STREQ("MIXED 123 \xc3\xa9 TEXT", reinterpret_cast<char*>(text));
    EXPECT_EQ(text, DownCase(text));
    EXPECT_STREQ("mixed 123 \xc3\xa9 text", reinterpret_cast<char*>(text));
}

TEST(SprintfTest, BoundedByTheBufferSize) {
    char buf[8];
    EXPECT_EQ(5, Sprintf(buf, sizeof(buf), "%d-%s", 12, "ab"));
    EXPECT_STREQ("12-ab", buf);
    memset(buf, 'Z', sizeof(buf));
    EXPECT_EQ(11, Sprintf(buf, 4, "%s", "longer text"));
    EXPECT_EQ(0, memcmp(buf, "lon\0ZZZZ", 8));
    EXPECT_EQ(3, Sprintf(nullptr, 0, "%d", 100));  // measures only
}

std::vector<std::string> readLines(const std::string& bytes, int buf_size) {
    cmntest::TempDirT dir;
    std::string path = dir.file("lines");
    cmntest::writeFile(path, bytes);
    FILE* file_p = fopen(path.c_str(), "rb");
    std::vector<std::string> lines;
    std::vector<char> buf(buf_size);
    while (Fgets(buf.data(), buf_size, file_p) != nullptr) lines.push_back(buf.data());
    fclose(file_p);
    return lines;
}

TEST(FgetsTest, EveryLineEndBecomesOneNewline) {
    struct CaseT {
        std::string m_bytes;
        int m_bufSize;
        std::vector<std::string> m_lines;
    };
    const CaseT cases[] = {
        {"a\r\nb\rc\n\rd", 64, {"a\n", "b\n", "c\n", "d"}},
        {"a\n\nb", 64, {"a\n", "\n", "b"}},
        {"a\r\rb", 64, {"a\n", "\n", "b"}},
        {"a\n\r\nb", 64, {"a\n", "\n", "b"}},  // LF CR is one end, then LF
        {"abcdef\n", 4, {"abc", "def", "\n"}},
        {"", 64, {}},
        {"\r", 64, {"\n"}},
        {"tail\r", 64, {"tail\n"}},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_bytes);
        EXPECT_EQ(c.m_lines, readLines(c.m_bytes, c.m_bufSize));
    }
}

TEST(MakeMLListTest, JoinsWithNewlines) {
    const char* three[] = {"one", "", "three"};
    char* joined = MakeMLList(three, 3);
    EXPECT_STREQ("one\n\nthree", joined);
    delete[] joined;
    char* single = MakeMLList(three, 1);
    EXPECT_STREQ("one", single);
    delete[] single;
    char* none = MakeMLList(nullptr, 0);
    EXPECT_STREQ("", none);
    delete[] none;
}

}  // namespace
