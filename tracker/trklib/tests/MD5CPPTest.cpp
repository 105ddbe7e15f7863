// The text digest against RFC 1321's test suite and OpenSSL's MD5 on
// random inputs fed in pieces of random sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "common/cmnlib/tests/Md5Reference.h"
#include "tracker/trklib/MD5CPP.h"

namespace {

TEST(MD5CPPTest, Rfc1321TestSuite) {
    for (const auto& c : cmntest::c_rfc1321Suite) EXPECT_EQ(c.m_hex, md5(c.m_message)) << c.m_message;
}

TEST(MD5CPPTest, PiecesOfAnySizeGiveTheSameDigest) {
    std::mt19937 rng(7133);
    for (size_t length : {0u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u, 70000u}) {
        std::string text(length, '\0');
        for (char& c : text) c = static_cast<char>(rng());
        MD5CPP digest;
        for (size_t at = 0; at < length;) {
            const size_t n = std::min<size_t>(length - at, rng() % 130);
            digest.update(text.data() + at, static_cast<unsigned int>(n));
            at += n;
        }
        EXPECT_EQ(cmntest::md5ReferenceHex(text), digest.finalize().hexdigest()) << length;
    }
}

TEST(MD5CPPTest, FinalizeOnceAndHexOnlyWhenFinished) {
    MD5CPP digest;
    digest.update("abc", 3);
    EXPECT_EQ("", digest.hexdigest());
    digest.finalize();
    const std::string first = digest.hexdigest();
    digest.finalize();
    EXPECT_EQ(first, digest.hexdigest());
    std::ostringstream out;
    out << digest;
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", out.str());
    digest.init();
    EXPECT_EQ("", digest.hexdigest());
}

}  // namespace
