// test-unit: alone (file-local names shared with other tests)
// Text in and out of the named encodings, the scoped byte holders, and the
// lookup of encodings by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/i18n/TextEncodingI.h"
#include "common/string/api/StringC.h"
#include "common/string/api/Sys8C.h"
#include "common/string/api/UTF8C.h"
#include "common/string/tests/StringTestUtil.h"

using namespace strtest;

namespace {

const std::string c_eAcute = "\xC3\xA9";    // U+00E9
const std::string c_euro = "\xE2\x82\xAC";  // U+20AC
const std::string c_grin = "\xF0\x9F\x98\x80";

std::string encodedOf(const StringC& s, const char* encoding, bool* lossless) {
    const U8BitT* p = nullptr;
    *lossless = s.str->encoded(&p, encoding);
    const size_t n = s.str->encodedBytes(encoding);
    std::string out(reinterpret_cast<const char*>(p), n);
    s.str->encodedRelease(p, encoding);
    return out;
}

}  // namespace

TEST(StringEncoding, LookupByName) {
    struct CaseT {
        const char* name;
        TextEncodingI* want;
    };
    const CaseT cases[] = {
        {"ascii", TextEncodingI::ASCII()},
        {"system-8", TextEncodingI::SYS8()},
        {"iso-8859-1", TextEncodingI::LATIN1()},
        {"utf8", TextEncodingI::UTF8()},
        {"UTF8", TextEncodingI::UTF8()},
        {"utf16", TextEncodingI::UTF16()},
        {"utf16be", TextEncodingI::UTF16BE()},
        {"UTF16LE", TextEncodingI::UTF16LE()},
        {"wchar_t", TextEncodingI::WCHAR()},
        {"vutf8", nullptr},
        {"utf-8", nullptr},
        {"latin1", nullptr},
        {"utf8 ", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(StringImplC::GetTextEncoding(c.name), c.want) << (c.name ? c.name : "null");
    }
    EXPECT_TRUE(StringImplC::IsEncoding(StringC::CC_UTF8, StringC::CC_UTF8));
    EXPECT_TRUE(StringImplC::IsEncoding("System-8", StringC::CC_SYS8));
    EXPECT_FALSE(StringImplC::IsEncoding("utf16", StringC::CC_UTF16LE));
    EXPECT_FALSE(StringImplC::IsEncoding("utf16le", StringC::CC_UTF16));
}

TEST(StringEncoding, OutputTable) {
    struct CaseT {
        std::string text;
        const char* encoding;
        std::string want;  // without terminator
        bool lossless;
    };
    const CaseT cases[] = {
        {"Az", StringC::CC_ASCII, "Az", true},
        {"Az", StringC::CC_UTF16, std::string("A\0z\0", 4), true},
        {"Az", StringC::CC_UTF16BE, std::string("\0A\0z", 4), true},
        {"Az", StringC::CC_WCHART, std::string("A\0\0\0z\0\0\0", 8), true},
        {c_eAcute, StringC::CC_LATIN1, "\xE9", true},
        {c_eAcute, StringC::CC_ASCII, "~", false},
        {c_euro + "x", StringC::CC_LATIN1, "~x", false},
        {c_eAcute, StringC::CC_SYS8, c_eAcute, true},
        {c_grin, StringC::CC_UTF16LE, std::string("\x3D\xD8\x00\xDE", 4), true},
        {c_grin, StringC::CC_UTF16BE, std::string("\xD8\x3D\xDE\x00", 4), true},
        {c_grin, StringC::CC_WCHART, std::string("\x00\xF6\x01\x00", 4), true},
        {c_euro, StringC::CC_UTF8, c_euro, true},
        {"", StringC::CC_UTF16, "", true},
    };
    for (const CaseT& c : cases) {
        bool lossless = false;
        EXPECT_EQ(encodedOf(u8(c.text), c.encoding, &lossless), c.want)
            << c.text << " in " << c.encoding;
        EXPECT_EQ(lossless, c.lossless) << c.text << " in " << c.encoding;
        EXPECT_EQ(u8(c.text).str->encodedBytes(c.encoding), c.want.size());
    }
}

// UTF-8 named by any spelling of its name, at any address, is the body's
// own buffer; other names are not taken for it.
TEST(StringEncoding, Utf8ByAnySpellingIsTheBodysOwnBuffer) {
    static const char c_copy[] = "utf8";  // another deliverable's constant
    static const char c_upper[] = "Utf8";
    const StringC s = u8("h" + c_eAcute);
    for (const char* name : {StringC::CC_UTF8, c_copy, c_upper}) {
        const U8BitT* p = nullptr;
        EXPECT_TRUE(s.str->encoded(&p, name)) << name;
        EXPECT_EQ(p, implOf(s).data) << name;
        EXPECT_EQ(s.str->encodedBytes(name), 3u) << name;
        s.str->encodedRelease(p, name);
    }
    for (const char* name : {StringC::CC_UTF16, StringC::CC_LATIN1, StringC::CC_SYS8}) {
        const U8BitT* p = nullptr;
        (void)s.str->encoded(&p, name);
        EXPECT_NE(p, implOf(s).data) << name;
        s.str->encodedRelease(p, name);
    }
}

TEST(StringEncoding, LossyTextIsStillTerminated) {
    const StringC s = u8("1" + c_euro + "2");
    const char* latin = s.latin1();
    EXPECT_STREQ(latin, "1~2");
    EXPECT_EQ(s.latin1Bytes(), 3u);
    s.latin1Release(latin);
    const U8BitT* p = nullptr;
    EXPECT_FALSE(s.str->encoded(&p, StringC::CC_LATIN1));
    EXPECT_EQ(p[3], 0);
    s.str->encodedRelease(p, StringC::CC_LATIN1);
}

TEST(StringEncoding, AccessorsAreTerminatedInTheirCodeUnits) {
    const StringC s = u8("h" + c_eAcute + c_grin);
    const UTF16T* w16 = s.utf16();
    EXPECT_EQ(s.utf16Bytes(), 8u);
    EXPECT_EQ(w16[0], 'h');
    EXPECT_EQ(w16[1], 0xE9);
    EXPECT_EQ(w16[2], 0xD83D);
    EXPECT_EQ(w16[4], 0);
    s.utf16Release(w16);
    const wchar_t* w32 = s.wchart();
    EXPECT_EQ(s.wchartBytes(), 12u);
    EXPECT_EQ(std::wcslen(w32), 3u);
    EXPECT_EQ(static_cast<UCS4T>(w32[2]), 0x1F600u);
    s.wchartRelease(w32);
    const UTF8T* u = s.utf8();
    EXPECT_EQ(u, implOf(s).data);  // the body's own buffer
    s.utf8Release(u);
    const char* sys = s.sys8();
    EXPECT_EQ(std::string(sys), "h" + c_eAcute + c_grin);
    EXPECT_EQ(s.sys8Bytes(), 7u);
    s.sys8Release(sys);
}

TEST(StringEncoding, RoundTripsThroughEveryEncoding) {
    const std::string text = "x" + c_eAcute + c_euro + c_grin + std::string("\0y", 2);
    const char* encodings[] = {StringC::CC_UTF8,    StringC::CC_SYS8,    StringC::CC_UTF16,
                               StringC::CC_UTF16BE, StringC::CC_UTF16LE, StringC::CC_WCHART};
    for (const char* encoding : encodings) {
        bool lossless = false;
        const std::string bytes = encodedOf(u8(text), encoding, &lossless);
        EXPECT_TRUE(lossless);
        const StringC back(bytes.data(), bytes.size(), encoding);
        EXPECT_EQ(bytesOf(back), text) << encoding;
        EXPECT_EQ(back.length(), 6u) << encoding;
    }
}

TEST(StringEncoding, ConvertToReportsTheNeededLength) {
    const StringC s = u8("ab" + c_euro);
    struct CaseT {
        const char* encoding;
        size_t capacity;
        size_t needed;
        bool result;
        std::string written;  // with terminator
    };
    const CaseT cases[] = {
        {StringC::CC_UTF8, 6, 5, true, "ab" + c_euro + std::string("\0", 1)},
        {StringC::CC_UTF8, 5, 5, false, std::string("\0", 1)},
        {StringC::CC_UTF8, 2, 5, false, std::string("\0", 1)},
        {StringC::CC_LATIN1, 4, 3, false, std::string("ab~\0", 4)},
        {StringC::CC_LATIN1, 3, 3, false, std::string("\0", 1)},
        {StringC::CC_UTF16LE, 8, 6, true, std::string("a\0b\0\xAC\x20\0\0", 8)},
        {StringC::CC_UTF16LE, 7, 6, false, std::string("\0\0", 2)},
        {StringC::CC_WCHART, 16, 12, true, std::string("a\0\0\0b\0\0\0\xAC\x20\0\0\0\0\0\0", 16)},
        {StringC::CC_ASCII, 0, 3, false, ""},
    };
    for (const CaseT& c : cases) {
        std::vector<U8BitT> buffer(c.capacity + 4, 0xEE);
        size_t length = c.capacity;
        EXPECT_EQ(static_cast<bool>(s.convertTo(buffer.data(), length, c.encoding)), c.result)
            << c.encoding << " " << c.capacity;
        EXPECT_EQ(length, c.needed) << c.encoding << " " << c.capacity;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), c.written.size()),
                  c.written)
            << c.encoding << " " << c.capacity;
        EXPECT_EQ(buffer[c.capacity], 0xEE) << "written past the capacity";
    }
    size_t length = 1;
    U8BitT one = 0xEE;
    EXPECT_TRUE(StringC().convertTo(&one, length, StringC::CC_ASCII));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(one, 0);
}

TEST(StringEncoding, InputTable) {
    struct CaseT {
        std::string bytes;
        const char* encoding;
        std::string utf8;
        size_t length;
    };
    const CaseT cases[] = {
        {"\xE9t\xE9", StringC::CC_LATIN1, c_eAcute + "t" + c_eAcute, 3},
        {"a\xE9", StringC::CC_ASCII, "a\xEF\xBF\xBD", 2},
        {"\xE4\xB8", StringC::CC_UTF8, "", 0},
        {std::string("\xFE\xFF\x00\x41", 4), StringC::CC_UTF16, "A", 1},
        {std::string("\xFF\xFE\x41\x00", 4), StringC::CC_UTF16, "A", 1},
        {std::string("\x41\x00\x42", 3), StringC::CC_UTF16LE, "A", 1},
        {std::string("\x00\x41", 2), StringC::CC_UTF16BE, "A", 1},
        {c_grin, StringC::CC_VALID_UTF8, c_grin, 1},
        {"plain", StringC::CC_SYS8, "plain", 5},
    };
    for (const CaseT& c : cases) {
        const StringC s(c.bytes.data(), c.bytes.size(), c.encoding);
        EXPECT_EQ(bytesOf(s), c.utf8) << c.encoding;
        EXPECT_EQ(s.length(), c.length) << c.encoding;
    }
}

// Short well-formed UTF-8 is taken as it stands; anything else goes through
// the decoder ("UTF8" names the same encoding, never taken as it stands).
TEST(StringEncoding, ShortUtf8ReadsAsTheDecoderReadsIt) {
    const std::string cases[] = {
        c_eAcute + "t" + c_eAcute,
        c_euro + c_grin + "x",
        std::string("a\0b", 3),
        "\xF4\x8F\xBF\xBF",          // U+10FFFF
        "\xF4\x90\x80\x80",          // above U+10FFFF
        "\xED\xA0\x80",              // a surrogate
        "\xC0\xAF",                  // overlong
        "\xE0\x80\xAF",              // overlong
        "\xF8\x88\x80\x80\x80",      // the five-byte form
        std::string("a\x80") + "b",  // a continuation byte alone
        "\xC3",                      // cut short at the end
        "\xE2\x82",
        "\xE2\x82x",  // cut short by another character
        "\xFE\xFF",
        "x\xC3\xA9" + std::string(200, 'y'),
    };
    for (const std::string& c : cases) {
        const StringC fast(c.data(), c.size(), StringC::CC_UTF8);
        const StringC decoded(c.data(), c.size(), "UTF8");
        EXPECT_EQ(bytesOf(decoded), bytesOf(fast)) << c;
        EXPECT_EQ(decoded.length(), fast.length()) << c;
        if (c.find('\0') == std::string::npos) {
            EXPECT_EQ(bytesOf(decoded), bytesOf(StringC(c.c_str(), StringC::CC_UTF8))) << c;
        }
    }
}

// Large input is decoded in one pass into a bounded buffer that then
// shrinks; the text must be the same as from measured decoding.
TEST(StringEncoding, LargeInputDecodesLikeSmallInput) {
    std::string latin;
    for (int i = 0; i < 100000; ++i) {
        latin += static_cast<char>(i % 7 == 0 ? 0xE9 : 'a' + i % 26);
    }
    const StringC big(latin.data(), latin.size(), StringC::CC_LATIN1);
    std::string pieces;
    for (size_t at = 0; at < latin.size(); at += 1000) {
        pieces += bytesOf(StringC(latin.data() + at, 1000, StringC::CC_LATIN1));
    }
    EXPECT_EQ(bytesOf(big), pieces);
    EXPECT_EQ(big.length(), latin.size());
    EXPECT_LE(implOf(big).numAlloc, pieces.size() + pieces.size() / 8 + 8);
    bool lossless = false;
    EXPECT_EQ(encodedOf(big, StringC::CC_LATIN1, &lossless), latin);
    EXPECT_TRUE(lossless);

    const UTF16T* units = big.utf16();
    const StringC fromUtf16(reinterpret_cast<const char*>(units), big.utf16Bytes(),
                            StringC::CC_UTF16LE);
    big.utf16Release(units);
    EXPECT_EQ(bytesOf(fromUtf16), pieces);
    EXPECT_EQ(fromUtf16.length(), latin.size());
}

TEST(StringEncoding, ScopedHolders) {
    const StringC s = u8("caf" + c_eAcute);
    {
        Sys8C sys(s);
        EXPECT_EQ(std::string(sys.value()), "caf" + c_eAcute);
        EXPECT_EQ(sys.bytes(), 5u);
        const char* p = sys;
        EXPECT_EQ(p, sys.val);
        sys = u8("x");
        EXPECT_STREQ(sys, "x");
        EXPECT_EQ(sys.len, 1u);
        Sys8C empty;
        EXPECT_STREQ(empty.value(), "");
        EXPECT_EQ(empty.bytes(), 0u);
    }
    {
        UTF8C utf(s);
        EXPECT_EQ(utf.value(), implOf(s).data);  // no copy
        EXPECT_EQ(utf.bytes(), 5u);
        const UTF8T* p = utf;
        EXPECT_EQ(p, utf.val);
        utf = StringC();
        EXPECT_EQ(utf.bytes(), 0u);
        EXPECT_EQ(utf.value()[0], 0);
    }
}
