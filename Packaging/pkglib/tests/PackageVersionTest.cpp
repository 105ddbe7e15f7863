/*
 * Tests how package versions are parsed, printed and ordered. Tables cover the comparison of plain
 * texts, the splitting into epoch, version and release, and the comparison of whole version
 * objects, where the type decides whether the parts or the full texts are compared. Table rows for
 * ordering are checked in both directions, and a final test does the same with random texts and
 * types.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Packaging/pkglib/PackageVersionC.h"
#include "Packaging/pkglib/tests/PkgTestSupport.h"

using namespace pkgtest;

namespace {

// Reduces a result to -1, 0 or 1, because the tests rely only on the sign of compare and not on
// its size.
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

struct TextOrderT {
    const char* left;
    const char* right;
    int order;  // sign of compare(left, right)
};

// Runs of digits compare as numbers, so 1.10 is above 1.9 and 007 equals 7. The separators dot,
// hyphen, colon, comma and blank are interchangeable. At the same place a letter ranks above a
// digit and a plus sign below it, and when one text is the beginning of the other, the longer one
// is greater: "1" is below "1.", and "1.0" below "1.0.0".
const TextOrderT c_textOrders[] = {
    {"1.10", "1.9", 1},  {"2.0", "10", -1},   {"1.0", "1.00", 0}, {"1.01", "1.1", 0},
    {"1.2", "1-2", 0},   {"1.2", "1:2", 0},   {"1.2", "1,2", 0},  {"1.2", "1 2", 0},
    {"1.0a", "1.0", 1},  {"1", "1.", -1},     {"1", "1.0", -1},   {"1a", "1b", -1},
    {"alpha", "beta", -1}, {"1.a", "1.1", 1}, {"1.1", "1.a", -1}, {"1.+", "1.1", -1},
    {"007", "7", 0},     {"00", "0", 0},      {"", "", 0},        {"", "0", -1},
    {"1.0", "1.0.0", -1}, {"2.31-13", "2.31-13+deb11u5", -1}, {"10.0", "9.99", 1},
    {"1.2.3", "1.2.3", 0}, {"1.\xC3\xA9", "1.e", 1},
};

TEST(PackageVersionTest, TextsComparePieceByPiece) {
    for (const TextOrderT& c : c_textOrders) {
        EXPECT_EQ(c.order, sign(PackageVersionC::compare(s(c.left), s(c.right))))
            << c.left << " vs " << c.right;
        // Swapping the sides must flip the sign, and equal must stay equal.
        EXPECT_EQ(-c.order, sign(PackageVersionC::compare(s(c.right), s(c.left))))
            << c.right << " vs " << c.left;
    }
}

struct ParseCaseT {
    const char* text;
    PackageVersionC::VersionTypeT type;
    const char* epoch;
    const char* version;
    const char* release;
};

// The release starts after the last hyphen, so "1.0-2-3" gives version "1.0-2" and release "3". A
// hyphen at the very start does not split, a leading colon is dropped, and text before a colon
// counts as an epoch only if it is all digits, so "a1:2" stays whole. Surrounding white space is
// removed.
const ParseCaseT c_parses[] = {
    {"1:2.0-3", PackageVersionC::EVR, "1", "2.0", "3"},
    {"1.0-2-3", PackageVersionC::EVR, "", "1.0-2", "3"},
    {"-5", PackageVersionC::EVR, "", "-5", ""},
    {":5", PackageVersionC::EVR, "", "5", ""},
    {" \t12:4.1.2-15.el6\r\n", PackageVersionC::EVR, "12", "4.1.2", "15.el6"},
    {"a1:2", PackageVersionC::EVR, "", "a1:2", ""},
    {"1:2.0-3", PackageVersionC::POV, "", "1:2.0-3", ""},
    {"1:2.0-3", PackageVersionC::INVALID, "", "1:2.0-3", ""},
};

TEST(PackageVersionTest, SetVersionSplitsEpochAndReleaseOnlyForEVR) {
    for (const ParseCaseT& c : c_parses) {
        PackageVersionC v(s(c.text), c.type);
        EXPECT_EQ(c.type, v.getType()) << c.text;
        EXPECT_EQ(c.epoch, str(v.getEpoch())) << c.text;
        EXPECT_EQ(c.version, str(v.getVersion())) << c.text;
        EXPECT_EQ(c.release, str(v.getRelease())) << c.text;
    }
}

TEST(PackageVersionTest, AsStringAndValidity) {
    PackageVersionC evr(s("1:2.0-3"), PackageVersionC::EVR);
    // The flag only decides whether the epoch is printed.
    EXPECT_EQ("2.0-3", str(evr.asString(false)));
    EXPECT_EQ("1:2.0-3", str(evr.asString(true)));
    // Built from separate parts; the missing release leaves no trailing hyphen.
    EXPECT_EQ("2.0", str(PackageVersionC(s("7"), s("2.0"), StringC()).asString(false)));
    EXPECT_TRUE(evr.isValid());
    EXPECT_FALSE(PackageVersionC().isValid());
    // Text alone does not make a version valid; the type matters as well.
    EXPECT_FALSE(PackageVersionC(s("1.0"), PackageVersionC::INVALID).isValid());
    EXPECT_FALSE(PackageVersionC(s("1"), StringC(), s("2")).isValid()) << "no version text";
}

struct VersionOrderT {
    PackageVersionC left;
    PackageVersionC right;
    int order;
};

TEST(PackageVersionTest, VersionsCompareEpochVersionAndRelease) {
    const PackageVersionC::VersionTypeT evr = PackageVersionC::EVR, pov = PackageVersionC::POV;
    // The epoch decides first, so 2:1.0 is above 1:9.0. Releases compare as numbers, 2 below 10,
    // and a missing release is below any given one. In the mixed pair "2.0" against "1:2.0" the
    // epoch is just leading text, so 2 against 1 makes the left side greater.
    const VersionOrderT cases[] = {
        // An empty epoch counts as 0, so an unchanged package compares equal.
        {PackageVersionC(s("1.0-1"), evr), PackageVersionC(s("0:1.0-1"), evr), 0},
        {PackageVersionC(s("2:1.0"), evr), PackageVersionC(s("1:9.0"), evr), 1},
        {PackageVersionC(s("1.0-2"), evr), PackageVersionC(s("1.0-10"), evr), -1},
        {PackageVersionC(s("1.0"), evr), PackageVersionC(s("1.0-1"), evr), -1},
        {PackageVersionC(s("1.0-5"), pov), PackageVersionC(s("1.0-5"), pov), 0},
        {PackageVersionC(s("1.0.5"), pov), PackageVersionC(s("1.0-5"), pov), 0},
        // Mixed types compare the whole texts.
        {PackageVersionC(s("1:2.0"), evr), PackageVersionC(s("1:2.0"), pov), 0},
        {PackageVersionC(s("2.0"), pov), PackageVersionC(s("1:2.0"), evr), 1},
        // One text in two forms, whole (as dpkg lists it) and split, differs.
        {PackageVersionC(StringC(), s("5.1-2"), StringC()), PackageVersionC(s("5.1-2"), evr), 1},
    };
    for (const VersionOrderT& c : cases) {
        EXPECT_EQ(c.order, sign(c.left.compare(c.right)))
            << str(c.left.asString(true)) << " vs " << str(c.right.asString(true));
        EXPECT_EQ(-c.order, sign(c.right.compare(c.left)))
            << str(c.right.asString(true)) << " vs " << str(c.left.asString(true));
    }
    // Chosen so that a comparison by characters would give the opposite order, as "1.2" sorts
    // after "1.10" there.
    PackageVersionC a(s("1.2"), evr), b(s("1.10"), evr);
    EXPECT_TRUE(a < b && a <= b && a != b && b > a && b >= a && !(a == b));
    EXPECT_TRUE(a == PackageVersionC(s("0:1.2"), evr));
}

TEST(PackageVersionTest, OrderIsAntisymmetricOverRandomPairs) {
    // A braced list and not a string literal, so there is no terminating zero and sizeof is the
    // number of characters, 13.
    const char alphabet[] = {'0', '1', '9', 'a', 'z', '.', '-', ':', ',', ' ', '+', '~', '_'};
    // The fixed seed makes a failing pair come up again on the next run.
    std::mt19937 rng(20261215);
    // Gives 0 to 6 characters, so empty texts occur too, and about one text in eight ends with a
    // two-byte UTF-8 character.
    auto randomText = [&] {
        std::string t;
        const size_t n = rng() % 7;
        for (size_t i = 0; i < n; ++i) t += alphabet[rng() % sizeof alphabet];
        if (rng() % 8 == 0) t += "\xC3\xA9";
        return t;
    };
    const PackageVersionC::VersionTypeT types[] = {PackageVersionC::INVALID, PackageVersionC::EVR,
                                                   PackageVersionC::POV};
    for (int i = 0; i < 20000; ++i) {
        const std::string ta = randomText(), tb = randomText();
        EXPECT_EQ(sign(PackageVersionC::compare(s(ta), s(tb))),
                  -sign(PackageVersionC::compare(s(tb), s(ta))))
            << "'" << ta << "' '" << tb << "'";
        // The types are drawn independently, so pairs of different types and invalid versions are
        // compared as well.
        const PackageVersionC a(s(ta), types[rng() % 3]), b(s(tb), types[rng() % 3]);
        // Ends the test at the first bad pair; the text comparison above only notes a failure and
        // goes on.
        ASSERT_EQ(sign(a.compare(b)), -sign(b.compare(a)))
            << "'" << ta << "' type " << a.getType() << " vs '" << tb << "' type " << b.getType();
        EXPECT_EQ(0, a.compare(a));
    }
}

}  // namespace
