// The tamper seal, checked with openssl: deciphering the 64 hexadecimal
// characters under md5(key text) gives the MD5 of the file before the seal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/error/api/ResultCodes.h"
#include "common/testsupport/WaitLimit.h"
#include "seclib/tests/SecTestSupport.h"
#include "tracker/trklib/MD5CPP.h"
#include "tracker/trklib/TrkTamperSeal.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace {

using cmntest::readFile;
using cmntest::writeFile;

// What openssl deciphers from the seal's hexadecimal text.
std::string opensslOpen(const std::string& sealHex, const std::string& keyText) {
    // The 64 characters are 32 bytes, two AES blocks, which open to the 32 characters of the
    // digest. They carry no padding block, so without -nopad openssl would take the end of the
    // digest for padding and fail.
    const testsupport::ToolResultT r = testsupport::runTool(
        {"openssl", "enc", "-d", "-aes-256-ecb", "-nopad", "-K", sectest::hex(md5(keyText))},
        sectest::unhex(sealHex));
    // The text returned on failure cannot equal a digest, so a failed tool also fails the
    // comparison.
    return r.m_status == 0 ? r.m_out : "openssl failed";
}

TEST(TamperSealTest, SealIsTheEncryptedDigestOfTheFileBeforeIt) {
    cmntest::TempDirT dir;
    const std::string path = dir.file("Inventory.sxi");
    const std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Inventory/>\n";
    // The AES key is derived by MD5, so a key text of one character and one of 100 must work
    // alike.
    for (const std::string& key : {std::string("shared seal text"), std::string("k"), std::string(100, 'x')}) {
        ASSERT_TRUE(writeFile(path, body));
        ASSERT_EQ(0, TrkAppendTamperSeal(path.c_str(), key));
        const std::string sealed = readFile(path);
        // The seal adds 4 + 64 + 3 = 71 characters: the comment opening at 0, the hexadecimal text
        // from 4 to 67 and the closing at 68.
        ASSERT_EQ(body.size() + 4 + 64 + 3, sealed.size());
        EXPECT_EQ(body, sealed.substr(0, body.size()));
        const std::string seal = sealed.substr(body.size());
        EXPECT_EQ("<!--", seal.substr(0, 4));
        EXPECT_EQ("-->", seal.substr(68));
        const std::string hex = seal.substr(4, 64);
        EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789abcdef")) << hex;
        EXPECT_EQ(trktest::md5sum(body), opensslOpen(hex, key)) << key;
        // XML allows a comment after the root element, so a sealed inventory can still be parsed.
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
    // The second seal starts where the once-sealed file ended; its text begins 4 further on and
    // must open to the digest of body and first seal together.
    EXPECT_EQ(trktest::md5sum(once), opensslOpen(twice.substr(once.size() + 4, 64), "key"));
}

TEST(TamperSealTest, UnreadableFileGetsNoSeal) {
    cmntest::TempDirT dir;
    const std::string missing = dir.file("missing.sxi");
    EXPECT_EQ(c_errFailure, TrkAppendTamperSeal(missing.c_str(), "key"));
    // The failed call must not have created the file either.
    EXPECT_FALSE(std::ifstream(missing).good());
    EXPECT_EQ(c_errFailure, TrkAppendTamperSeal(dir.path().c_str(), "key"));
}

// The sealed file replaces the kept one by a rename, with its mode; what
// is no regular file at the name is not read, followed or waited on.
TEST(TamperSealTest, TheSealedFileReplacesTheKeptOne) {
    cmntest::TempDirT dir;
    const std::string path = dir.file("kept.sxi");
    ASSERT_TRUE(writeFile(path, "<Inventory/>"));
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    struct stat before;
    ASSERT_EQ(0, stat(path.c_str(), &before));
    ASSERT_EQ(0, TrkAppendTamperSeal(path.c_str(), "key"));
    struct stat after;
    ASSERT_EQ(0, stat(path.c_str(), &after));
    // A new inode number shows that another file took the name; writing into the old one would
    // have kept the number.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(0640U, after.st_mode & 07777);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.insert(e.path().filename().string());
    EXPECT_EQ(std::set<std::string>{"kept.sxi"}, left) << "a temporary was left";

    ASSERT_TRUE(writeFile(dir.file("decoy"), "<Inventory/>"));
    ASSERT_EQ(0, symlink(dir.file("decoy").c_str(), dir.file("link.sxi").c_str()));
    // Opening a pipe for reading normally blocks until a writer comes, and here none does.
    ASSERT_EQ(0, mkfifo(dir.file("fifo.sxi").c_str(), 0600));
    for (const char* name : {"link.sxi", "fifo.sxi"}) {
        SCOPED_TRACE(name);
        const std::string planted = dir.file(name);
        const pid_t pid = fork();
        // The call runs in a child process, so if it blocks, it does not block the test itself.
        // _exit() skips the exit handlers and stream buffers the child inherited. Status 0 means
        // the call refused the name.
        if (pid == 0) _exit(TrkAppendTamperSeal(planted.c_str(), "key") == c_errFailure ? 0 : 1);
        EXPECT_EQ(0, testsupport::childExitStatus(pid)) << "sealed or waited on";
    }
    // The link's target is unchanged, so nothing was written through the link.
    EXPECT_EQ("<Inventory/>", readFile(dir.file("decoy")));
}

TEST(TamperSealTest, TextOfOtherLengthsIsPaddedToWholeBlocks) {
    // Sizes are in hexadecimal characters, two per byte, over blocks of 16 bytes: 32 characters
    // give 32 bytes and so 64, 16 give 32, and 17 are padded to 32 bytes and give 64 again.
    EXPECT_EQ(64u, TrkTamperSealText("0123456789abcdef0123456789abcdef", "k").size());
    EXPECT_EQ(32u, TrkTamperSealText("0123456789abcdef", "k").size());
    EXPECT_EQ(64u, TrkTamperSealText("0123456789abcdef0", "k").size());
}

// scripts/check-seal, the checker the project ships, against seals this code
// made: the key text comes on its standard input, never on a command line.
TEST(TamperSealTest, TheShippedCheckerTellsASoundLastSealFromAChangedFile) {
    cmntest::TempDirT dir;
    const std::string path = dir.file("kept.sxi");
    const std::string key = "shared seal text";
    const auto check = [&](const std::string& p_Key) {
        return testsupport::runTool({TRK_CHECK_SEAL, path}, p_Key + "\n", true);
    };
    ASSERT_TRUE(writeFile(path, "<Inventory/>\n"));
    // The checker's exit status tells three cases apart: 2 for a file without a seal, 0 for a
    // sound last seal and 1 for one that does not match.
    EXPECT_EQ(2, check(key).m_status) << check(key).m_out;
    EXPECT_NE(std::string::npos, check(key).m_out.find("ends with no seal")) << check(key).m_out;

    ASSERT_EQ(0, TrkAppendTamperSeal(path.c_str(), key));
    EXPECT_EQ(0, check(key).m_status) << check(key).m_out;
    ASSERT_EQ(0, TrkAppendTamperSeal(path.c_str(), key));
    const testsupport::ToolResultT sound = check(key);
    EXPECT_EQ(0, sound.m_status) << sound.m_out;
    EXPECT_NE(std::string::npos, sound.m_out.find("the last seal is sound (2 seals")) << sound.m_out;

    // The changes keep the file's length, so the last seal stays in its place and the mismatch
    // comes from content. "<Inventorz" replaces ten characters by ten. The body has 13 characters
    // and the comment opening 4, so index 20 is the fourth hexadecimal digit of the first seal,
    // which the last seal covers.
    const std::string sealed = readFile(path);
    const struct {
        const char* m_What;
        std::string m_File;
        std::string m_Key;
    } refused[] = {
        {"another key", sealed, "other text"},
        {"a byte of the inventory changed", "<Inventorz" + sealed.substr(10), key},
        {"the earlier seal changed", sealed.substr(0, 20) + (sealed[20] == 'a' ? "b" : "a") + sealed.substr(21), key},
    };
    for (const auto& c : refused) {
        // Each case writes the whole file anew from the sealed copy, so the changes do not add up.
        ASSERT_TRUE(writeFile(path, c.m_File));
        const testsupport::ToolResultT r = check(c.m_Key);
        EXPECT_EQ(1, r.m_status) << c.m_What << ": " << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find("does not match")) << c.m_What << ": " << r.m_out;
    }
}

}  // namespace
