// The tamper seal, checked with openssl: deciphering the 64 hexadecimal
// characters under md5(key text) gives the MD5 of the file before the seal.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/error/api/ResultCodes.h"
#include "seclib/tests/SecTestSupport.h"
#include "tracker/trklib/MD5CPP.h"
#include "tracker/trklib/TrkTamperSeal.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace {

using cmntest::readFile;
using cmntest::writeFile;

// What openssl deciphers from the seal's hexadecimal text.
std::string opensslOpen(const std::string& sealHex, const std::string& keyText) {
    const testsupport::ToolResultT r = testsupport::runTool(
        {"openssl", "enc", "-d", "-aes-256-ecb", "-nopad", "-K", sectest::hex(md5(keyText))},
        sectest::unhex(sealHex));
    return r.m_status == 0 ? r.m_out : "openssl failed";
}

TEST(TamperSealTest, SealIsTheEncryptedDigestOfTheFileBeforeIt) {
    cmntest::TempDirT dir;
    const std::string path = dir.file("Inventory.sxi");
    const std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Inventory/>\n";
    for (const std::string& key : {std::string("shared seal text"), std::string("k"), std::string(100, 'x')}) {
        ASSERT_TRUE(writeFile(path, body));
        ASSERT_EQ(0, TrkAppendTamperSeal(path.c_str(), key));
        const std::string sealed = readFile(path);
        ASSERT_EQ(body.size() + 4 + 64 + 3, sealed.size());
        EXPECT_EQ(body, sealed.substr(0, body.size()));
        const std::string seal = sealed.substr(body.size());
        EXPECT_EQ("<!--", seal.substr(0, 4));
        EXPECT_EQ("-->", seal.substr(68));
        const std::string hex = seal.substr(4, 64);
        EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789abcdef")) << hex;
        EXPECT_EQ(trktest::md5sum(body), opensslOpen(hex, key)) << key;
        EXPECT_TRUE(trktest::wellFormed(path));
    }
}

TEST(TamperSealTest, EachSealCoversTheFileWithTheSealsBeforeIt) {
    cmntest::TempDirT dir;
    const std::string path = dir.file("kept.sxi");
    ASSERT_TRUE(writeFile(path, "<Inventory/>"));
    ASSERT_EQ(0, TrkAppendTamperSeal(path.c_str(), "key"));
    const std::string once = readFile(path);
    ASSERT_EQ(0, TrkAppendTamperSeal(path.c_str(), "key"));
    const std::string twice = readFile(path);
    ASSERT_EQ(once.size() + 71, twice.size());
    EXPECT_EQ(trktest::md5sum(once), opensslOpen(twice.substr(once.size() + 4, 64), "key"));
}

TEST(TamperSealTest, UnreadableFileGetsNoSeal) {
    cmntest::TempDirT dir;
    const std::string missing = dir.file("missing.sxi");
    EXPECT_EQ(c_errFailure, TrkAppendTamperSeal(missing.c_str(), "key"));
    EXPECT_FALSE(std::ifstream(missing).good());
    EXPECT_EQ(c_errFailure, TrkAppendTamperSeal(dir.path().c_str(), "key"));
}

TEST(TamperSealTest, TextOfOtherLengthsIsPaddedToWholeBlocks) {
    EXPECT_EQ(64u, TrkTamperSealText("0123456789abcdef0123456789abcdef", "k").size());
    EXPECT_EQ(32u, TrkTamperSealText("0123456789abcdef", "k").size());
    EXPECT_EQ(64u, TrkTamperSealText("0123456789abcdef0", "k").size());
}

}  // namespace
