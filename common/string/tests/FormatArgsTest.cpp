// Argument lists built from variable arguments by reading the format text.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/string/api/ArgListC.h"
#include "common/string/tests/CollectionTestUtil.h"
#include "common/string/tests/FormatTestUtil.h"
#include "common/string/impl/FormatArgsC.h"

namespace {

using coltest::str;

struct ResultT {
    std::string text;
    std::vector<ArgC::TypeT> kinds;
};

ResultT vformat(const char* format, va_list ap) {
    const StringC f(format, StringC::CC_UTF8);
    const ArgListC args = StringC::formatArgs(f, ap);
    ResultT r;
    for (ssize_t i = 0; i < args.size(); ++i) r.kinds.push_back(args[i]->t);
    r.text = str(StringC::format(f, args));
    return r;
}

// A caller in the style of the logging functions: ... then va_list.
ResultT formatVA(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    ResultT r = vformat(format, ap);
    va_end(ap);
    return r;
}

typedef fmttest::FormatDirTest FormatArgsTest;

typedef std::vector<ArgC::TypeT> KindsT;

struct CaseT {
    ResultT got;
    const char* text;
    KindsT kinds;
};

TEST_F(FormatArgsTest, ReadsWhatTheTextDescribes) {
    const StringC name("disk", StringC::CC_ASCII);
    const timeval tv = {0, 0};
    const CaseT cases[] = {
        {formatVA("%s and %d", "x", 5), "x and 5", {ArgC::CharStar, ArgC::Int32}},
        {formatVA("%2$d %1$s", "a", 7), "7 a", {ArgC::CharStar, ArgC::Int32}},
        {formatVA("%u %x %o %b %X", 1u, 255u, 8u, 5u, 255u), "1 ff 10 101 FF",
         {ArgC::Unsigned32, ArgC::Unsigned32, ArgC::Unsigned32, ArgC::Unsigned32, ArgC::Unsigned32}},
        {formatVA("%hd %hu", 70000, 70000), "4464 4464", {ArgC::Int16, ArgC::Unsigned16}},
        {formatVA("%hhd %hhu", 300, 300), "44 44", {ArgC::Int32, ArgC::Int32}},
        {formatVA("%hhd", 200), "-56", {ArgC::Int32}},
        {formatVA("%ld %lu", LONG_MIN, ULONG_MAX), "-9223372036854775808 18446744073709551615",
         {ArgC::Int64, ArgC::Unsigned64}},
        {formatVA("%lld %llx", -3LL, 0xFFFFFFFFFFULL), "-3 ffffffffff", {ArgC::Int64, ArgC::Unsigned64}},
        {formatVA("%zu %jd", static_cast<size_t>(1) << 40, static_cast<intmax_t>(-1)),
         "1099511627776 -1", {ArgC::Unsigned64, ArgC::Int64}},
        {formatVA("%c%C", 'A', 0x20ACu), "A\xE2\x82\xAC", {ArgC::Int32, ArgC::UCS4}},
        {formatVA("%S|%S", &name, static_cast<const StringC*>(nullptr)), "disk|",
         {ArgC::String, ArgC::String}},
        {formatVA("%.4t", &tv), "1970", {ArgC::TimeVal}},
        {formatVA("%p %lp", static_cast<const void*>(nullptr), static_cast<const void*>(nullptr)),
         "0x0000000000000000 0x0000000000000000", {ArgC::ObjRef, ArgC::ObjRef}},
        {formatVA("%*d|%-*s|", 4, 7, 3, "ab"), "   7|ab |",
         {ArgC::Int32, ArgC::Int32, ArgC::Int32, ArgC::CharStar}},
        {formatVA("%3$*1$.*2$s|", 5, 2, "abc"), "   ab|", {ArgC::Int32, ArgC::Int32, ArgC::CharStar}},
        {formatVA("%05d %-3d|%+d", 42, 1, 2), "00042 1  |+2", {ArgC::Int32, ArgC::Int32, ArgC::Int32}},
        {formatVA("%%%d", 5), "%5", {ArgC::Int32}},
        {formatVA("%.0D%.0T%.0!%d", 5), "5", {ArgC::Int32}},
        {formatVA("no conversions"), "no conversions", {}},
        {formatVA("%s", static_cast<const char*>(nullptr)), "", {ArgC::CharStar}},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, c.got.text);
        EXPECT_EQ(c.kinds, c.got.kinds);
    }
}

TEST_F(FormatArgsTest, MissingPositionReadsAnInt) {
    const ResultT r = formatVA("%2$d", 11, 22);
    EXPECT_EQ("22", r.text);
    EXPECT_EQ(KindsT({ArgC::Int32, ArgC::Int32}), r.kinds);
    EXPECT_TRUE(logged("(Missing parameter in positional StringC::formatArgs, assuming int)"));
}

TEST_F(FormatArgsTest, IllegalConversionsRecordNothing) {
    const ResultT r = formatVA("%y %d %hs %", 5);
    EXPECT_EQ(KindsT({ArgC::Int32}), r.kinds);
    EXPECT_TRUE(logged("(Illegal formatting character in formatArgs())"));
}

// Positions above 128 are not recorded, so nothing is read for them.
TEST_F(FormatArgsTest, PositionsAreBounded) {
    const ResultT high = formatVA("%129$d", 1);
    EXPECT_TRUE(high.kinds.empty());
    EXPECT_EQ("0", high.text);
    FormatArgsC table;
    table.scan(reinterpret_cast<const U8BitT*>("%128$d %*9$d %129$s %s"));
    EXPECT_EQ(127, table.highest());
    EXPECT_EQ(FormatArgsC::FmtArgInt, table.typeAt(8));
    EXPECT_EQ(FormatArgsC::FmtArgMissing, table.typeAt(9));
}

TEST(FormatArgsTable, TypesByPosition) {
    FormatArgsC table;
    table.scan(reinterpret_cast<const U8BitT*>("%3$lld %1$hhu %s"));
    ASSERT_EQ(2, table.highest());
    EXPECT_EQ(FormatArgsC::FmtArgUChar, table.typeAt(0));
    EXPECT_EQ(FormatArgsC::FmtArgCharStar, table.typeAt(1));
    EXPECT_EQ(FormatArgsC::FmtArgLongLong, table.typeAt(2));
    EXPECT_EQ(FormatArgsC::FmtArgMissing, table.typeAt(3));
}

}  // namespace
