/*
 * Runs the text side of the FTP client on fixed strings, with no server or socket: replies, STAT
 * and directory listings, passive addresses, sizes, paths and command lines. FTPReplyC and
 * FTPListingReaderC keep state between calls, so their cases are fed in pieces of several sizes
 * and must give the same result as the whole text; the ftp_ functions are called with one input at
 * a time. A reply reader's fields are read as soon as a reply completes, because the next reply
 * replaces them. A listing reader passes names to a sink and needs Finish() after its last piece.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/netlib/FTPListing.h"
#include "common/netlib/FTPText.h"
#include "common/netlib/URLC.h"
#include "common/netlib/tests/FtpTestSupport.h"
#include "common/testsupport/StringText.h"

namespace {

// The replies a byte stream holds: "code text" or "error".
std::vector<std::string> replies(const std::string& p_Bytes, size_t p_Piece) {
    FTPReplyC reader;
    std::vector<std::string> out;
    // p_Piece must be above 0, or the loop never moves on. The last piece may be shorter: substr
    // stops at the end of the text.
    for (size_t at = 0; at < p_Bytes.size(); at += p_Piece) {
        const std::string piece = p_Bytes.substr(at, p_Piece);
        for (const char c : piece) {
            // Feed() returns how many replies the bytes completed. One byte can complete one at
            // most, so each reply's code and text are taken before the next reply replaces them,
            // as with "331 pw please" and "230 in" in one stream.
            if (reader.Feed(&c, 1) == 1) {
                out.push_back(reader.m_Error != 0 ? "error"
                                                  : std::to_string(reader.m_LastResponse) + " " +
                                                        reader.m_Text);
            }
        }
    }
    return out;
}

// A reply ends at a line with its code, a blank or tab and the text. "220-" goes on, and so do a
// line without a code and the bare "226"; a stream without its line feed gives no reply yet. The
// tab case expects "200 ok" because replies() puts its own blank between code and text.
TEST(FtpText, RepliesAcrossLinesAndPieces) {
    const struct {
        const char* m_what;
        std::string m_bytes;
        std::vector<std::string> m_replies;
    } cases[] = {
        {"three-line greeting", "220-Welcome\r\n220-to the test\r\n220 ready\r\n", {"220 ready"}},
        {"continuation with other codes", "211-Features:\r\n MDTM\r\n211 End\r\n", {"211 End"}},
        {"the code alone does not end", "226\r\n226 done\r\n", {"226 done"}},
        {"two replies", "331 pw please\r\n230 in\r\n", {"331 pw please", "230 in"}},
        {"a tab separates", "200\tok\n", {"200 ok"}},
        {"a code-less last line", "0 nothing\r\n", {"error"}},
        {"no line end yet", "220 ready", {}},
    };
    for (const auto& c : cases) {
        // One more than the length is the whole text in one piece, and it stays above 0 even for
        // an empty text.
        for (size_t piece : {c.m_bytes.size() + 1, size_t{1}, size_t{2}, size_t{7}}) {
            EXPECT_EQ(replies(c.m_bytes, piece), c.m_replies) << c.m_what << " in pieces of " << piece;
        }
    }
}

TEST(FtpText, StatListingGivesTheSize) {
    FTPReplyC reader;
    // Set before the lines come: it tells the reader that the lines inside the reply are a listing
    // whose size is wanted.
    reader.m_InStat = true;
    const char* lines[] = {"213-status of a.bin:", "-rw-r--r--    1 owner    group        1234 Jan 01  2020 a.bin",
                           "213 End of status"};
    EXPECT_FALSE(reader.AddLine(lines[0]));
    EXPECT_FALSE(reader.AddLine(lines[1]));
    EXPECT_TRUE(reader.AddLine(lines[2]));
    EXPECT_TRUE(reader.m_HasStatSize);
    EXPECT_EQ(reader.m_StatSize, 1234u);
    unsigned long size = 0;
    // Without a group the size is the fourth field instead of the fifth, so a fixed field number
    // would not find it.
    EXPECT_TRUE(ftp_StatSize("-rw-r--r-- 1 owner 77 Jan 1 x", size));  // no group column
    EXPECT_EQ(size, 77u);
    EXPECT_FALSE(ftp_StatSize("drwxr-xr-x 2 o g 4096 Jan 1 d", size));
    EXPECT_FALSE(ftp_StatSize("-rw", size));
}

// The path stands between the first quotes, after leading blanks, and a doubled quote inside it is
// one quote of the name. Text that does not begin with a quote gives an empty path; a missing end
// quote takes the rest of the text.
TEST(FtpText, DirectoryOf257) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"/pub\" is the current directory", "/pub"},
        {"  \"/a \"\"quoted\"\" dir\" created", "/a \"quoted\" dir"},
        {"/pub is current", ""},
        {"\"unterminated", "unterminated"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ftp_DirectoryFrom257(c.first), c.second) << c.first;
}

TEST(FtpText, PassiveReplies) {
    int n[6] = {};
    ASSERT_TRUE(ftp_ParsePassive("Entering Passive Mode (10,0,0,5,19,137).", n));
    EXPECT_EQ(n[0], 10);
    EXPECT_EQ(n[3], 5);
    // The last two numbers are the port's high and low byte: 19 * 256 + 137 = 5001.
    EXPECT_EQ(n[4] * 256 + n[5], 5001);
    EXPECT_TRUE(ftp_ParsePassive("=127,0,0,1,4,1", n));
    // Six numbers are needed and each must fit a byte, so five numbers and a 256 both fail; the
    // parentheses may be missing, as in the line above.
    EXPECT_FALSE(ftp_ParsePassive("Entering Passive Mode (10,0,0,5,19)", n));
    EXPECT_FALSE(ftp_ParsePassive("(10,0,0,5,19,256)", n));
    EXPECT_FALSE(ftp_ParsePassive("no numbers", n));
}

// 9223372036854775807 is the largest signed 64-bit value and one more is refused.
// 18446744073709551611 is 2^64 - 5, which would turn into -5 if it wrapped.
TEST(FtpText, SizeRepliesAreDigitsOnly) {
    const struct {
        const char* text;
        bool read;
        long long size;
    } cases[] = {
        {"1024", true, 1024},
        {" 0 ", true, 0},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"9223372036854775808", false, 0},
        {"18446744073709551611", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {"12 bytes", false, 0},
        {"", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        // -1 is no size a reply can give, so it shows that a refused text leaves the caller's
        // variable alone.
        long long size = -1;
        EXPECT_EQ(c.read, ftp_SizeFrom213(c.text, size)) << c.text;
        EXPECT_EQ(c.read ? c.size : -1, size) << c.text;
    }
}

TEST(FtpText, CommandLinesRefuseLineBreaks) {
    std::string line;
    ASSERT_TRUE(ftp_CommandLine("CWD", "pub/a b", 7, line));
    EXPECT_EQ(line, "CWD pub/a b\r\n");
    ASSERT_TRUE(ftp_CommandLine("PWD", nullptr, 0, line));
    EXPECT_EQ(line, "PWD\r\n");
    // The lengths are given where needed: built from a plain C string, "x\0y" would stop at the
    // NUL and be a good argument. A line end would make the server see a second command.
    const std::string bad[] = {std::string("x\r\nDELE y", 9), std::string("x\ny"), std::string("x\0y", 3)};
    for (const std::string& argument : bad) {
        line = "unchanged";
        EXPECT_FALSE(ftp_CommandLine("RETR", argument.data(), argument.size(), line));
        EXPECT_EQ(line, "unchanged");
    }
    // A URL's %0D%0A, decoded into the path, cannot pass either.
    std::unique_ptr<char[]> decoded(URLC::URLUnEscape("/in/%0D%0ADELE%20x"));
    const std::string path = ftp_ToPath(decoded.get());
    EXPECT_FALSE(ftp_CommandLine("STOR", path.data(), path.size(), line));
    // The traced line loses its line end, and a password is masked whatever the case of the verb.
    EXPECT_EQ(ftp_TraceLine("PASS secret\r\n"), "PASS ****");
    EXPECT_EQ(ftp_TraceLine("pass secret\r\n"), "PASS ****");
    EXPECT_EQ(ftp_TraceLine("USER anonymous\r\n"), "USER anonymous");
}

// The paths are names as the server gets them: nothing is decoded again.
TEST(FtpText, ToPath) {
    // One leading slash separates host and path and is dropped, which leaves a path relative to
    // the login folder; a second one makes the path absolute.
    const std::pair<const char*, const char*> cases[] = {
        {"//etc/x", "/etc/x"}, {"/pub/a b", "pub/a b"}, {"/pub/a%20b", "pub/a%20b"}, {"pub", "pub"},
        {"/%2Fetc", "%2Fetc"}, {"/site#2?", "site#2?"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ftp_ToPath(c.first), c.second) << c.first;
}

// An upload's temporary name is a dot name in the final one's folder, made
// of the copy's own name: two copies never share one, whatever machine
// sends them. A name too long for the dot and ".part" is cut, and a digest
// of the whole name keeps two such names apart.
TEST(FtpText, PartNameIsTheCopysOwn) {
    const std::string tag = "0123456789abcdef";
    const struct {
        const char* m_path;
        std::string m_tag;
        const char* m_part;
    } cases[] = {
        {"in/Inventories/m1.sxi", tag, "in/Inventories/.m1.sxi.0123456789abcdef.part"},
        {"in/Inventories/m1.sxi", "fedcba9876543210", "in/Inventories/.m1.sxi.fedcba9876543210.part"},
        {"in/Inventories/m2.sxi", "", "in/Inventories/.m2.sxi.part"},
        {"a.sxi", tag, ".a.sxi.0123456789abcdef.part"},
        {"/abs/a b.sxi", "", "/abs/.a b.sxi.part"},
        {"in/.x", "", "in/..x.part"},
    };
    for (const auto& c : cases) EXPECT_EQ(ftp_PartName(c.m_path, c.m_tag), c.m_part) << c.m_path;
    // Each name is 250 + 1 + 4 = 255 characters, so the dot and ".part" would make 261. The two
    // differ only in the 251st, which the cut removes.
    const std::string longA = "in/" + std::string(250, 'a') + "A.sxi";
    const std::string longB = "in/" + std::string(250, 'a') + "B.sxi";
    for (const std::string& mark : {std::string(), tag}) {
        const std::string partA = ftp_PartName(longA, mark), partB = ftp_PartName(longB, mark);
        EXPECT_NE(partA, partB);
        for (const std::string& part : {partA, partB}) {
            EXPECT_EQ(0u, part.rfind("in/.", 0)) << part;
            EXPECT_EQ(255u + 3, part.size()) << part;
            EXPECT_EQ(".part", part.substr(part.size() - 5));
        }
        EXPECT_EQ(partA, ftp_PartName(longA, mark)) << "the same copy, the same temporary";
    }
}

// A reply is quoted whole, each line as sent; a reply that keeps coming is
// cut. A 550 says the file is not there only in the words servers use for it.
TEST(FtpText, RepliesAreQuotedWhole) {
    FTPReplyC reader;
    const std::string three = "553-Could not create file.\r\n553-Quota exceeded\r\n553 end\r\n";
    EXPECT_EQ(1u, reader.Feed(three.data(), three.size()));
    EXPECT_EQ("553-Could not create file. / 553-Quota exceeded / 553 end", reader.m_Whole);
    EXPECT_EQ("end", reader.m_Text);
    const std::string one = "226 Transfer complete.\r\n";
    EXPECT_EQ(1u, reader.Feed(one.data(), one.size()));
    EXPECT_EQ("226 Transfer complete.", reader.m_Whole);
    std::string endless = "211-start\r\n";
    for (int i = 0; i < 200; ++i) endless += " a continuation line of the status\r\n";
    endless += "211 end\r\n";
    EXPECT_EQ(1u, reader.Feed(endless.data(), endless.size()));
    // 200 lines of 36 bytes are 7200, past the cap; the closing "..." counts towards it, and the
    // reply still ends as one.
    EXPECT_EQ(c_ftpWholeReplyMax, reader.m_Whole.size());
    EXPECT_EQ("...", reader.m_Whole.substr(reader.m_Whole.size() - 3));

    // Each server's words to SIZE and RNFR of a missing file, and to a
    // rename it does not allow, as curl -Q gets them.
    const struct {
        long m_code;
        const char* m_reply;
        bool m_gone;
        bool m_notAllowed;
    } cases[] = {
        {550, "550 in/.x.part: No such file or directory", true, false},  // proftpd SIZE, RNFR
        {550, "550 Could not get file size.", true, false},               // vsftpd SIZE
        {550, "550 RNFR command failed.", true, false},                   // vsftpd RNFR
        {550, "550 Can't check for file existence", true, false},         // pure-ftpd SIZE
        {550, "550 Sorry, but that file doesn't exist", true, false},     // pure-ftpd RNFR
        {550, "550 /inv/.x.part is not retrievable.", true, false},       // pyftpdlib SIZE
        {550, "550 No such file or directory.", true, false},             // pyftpdlib RNFR
        {550, "550 in/.x.part: Operation not permitted", false, true},    // proftpd <Limit>
        {550, "550 Permission denied.", false, true},                     // vsftpd
        {550, "550 Not enough privileges.", false, true},                 // pyftpdlib
        {553, "553 Prohibited file name: .x.part", false, true},          // pure-ftpd -x
        {550, "550 Anonymous users may not overwrite existing files", false, true},
        {502, "502 RNFR not implemented.", false, true},
        {550, "550 File is busy, try again later", false, false},
        {450, "450 Permission denied.", false, false},
        {500, "500 No such file", false, false},
    };
    for (const auto& c : cases) {
        // The code is judged with the words: "No such file" after a 500 and "Permission denied"
        // after a 450 count for neither, and a busy file is neither missing nor forbidden.
        EXPECT_EQ(c.m_gone, ftp_SaysNoSuchFile(c.m_code, c.m_reply)) << c.m_reply;
        EXPECT_EQ(c.m_notAllowed, ftp_SaysNotAllowed(c.m_code, c.m_reply)) << c.m_reply;
    }
}

// A folder's name comes out with a slash and a link's without its target, while names with a slash
// in them, "." and ".." are dropped. A line that fits neither form or is too long is skipped
// without ending the listing.
TEST(FtpText, Listings) {
    const struct {
        const char* m_what;
        std::string m_text;
        std::vector<std::string> m_entries;
    } cases[] = {
        {"unix",
         "total 8\r\ndrwxr-xr-x 2 owner group 4096 Jan 1 2020 my dir\r\n"
         "-rw-r--r-- 1 owner group 12 Feb 10 10:30 a file.txt\r\n",
         {"my dir/", "a file.txt"}},
        {"dos",
         "01-02-20  10:30AM       <DIR>          sub\r\n01-02-20  10:30AM   1234 a.txt\r\n",
         {"sub/", "a.txt"}},
        {"symbolic link", "lrwxrwxrwx 1 o g 7 Jan 1 2020 latest -> v1.2\n", {"latest"}},
        {"hostile names",
         "-rw-r--r-- 1 o g 1 Jan 1 2020 ../../etc/passwd\n-rw-r--r-- 1 o g 1 Jan 1 2020 .\n"
         "drwxr-xr-x 1 o g 1 Jan 1 2020 ..\n-rw-r--r-- 1 o g 1 Jan 1 2020 a/b\n"
         "-rw-r--r-- 1 o g 1 Jan 1 2020 ok\n",
         {"ok"}},
        {"a long permissions token and a long name",
         std::string("-rw-r--r--+xxxxxxxxxxxxxxxxxxxx 1 o g 1 Jan 1 2020 ") + std::string(3000, 'n') + "\n",
         {std::string(3000, 'n')}},
        {"lines of neither form", "total 0\n\n   \ngarbage line\n-rw 1 o g x Jan 1 2020 f\n", {}},
        {"a last line without its line feed", "-rw-r--r-- 1 o g 1 Jan 1 2020 a\n-rw-r--r-- 1 o g 1 Jan 1 2020 b",
         {"a", "b"}},
        {"a line too long to be an entry, between two",
         "-rw-r--r-- 1 o g 1 Jan 1 2020 a\n-rw-r--r-- 1 o g 1 Jan 1 2020 " +
             std::string(FTPListingReaderC::c_maxLine, 'n') + "\n-rw-r--r-- 1 o g 1 Jan 1 2020 b\n",
         {"a", "b"}},
    };
    for (const auto& c : cases) {
        ftptest::NamesSinkT sink;
        ftp_ParseListingText(c.m_text, &sink);
        EXPECT_EQ(sink.m_names, c.m_entries) << c.m_what;
        // In pieces of any size, the same entries.
        for (size_t piece : {size_t(1), size_t(2), size_t(7), size_t(4096)}) {
            ftptest::NamesSinkT pieces;
            FTPListingReaderC reader(&pieces);
            for (size_t at = 0; at < c.m_text.size(); at += piece) {
                reader.Feed(c.m_text.data() + at, std::min(piece, c.m_text.size() - at));
            }
            // Passes on a last line that has no line feed, such as "b" in the case without one.
            reader.Finish();
            EXPECT_EQ(pieces.m_names, c.m_entries) << c.m_what << " in pieces of " << piece;
        }
    }
    ftptest::NamesSinkT stopping;
    stopping.m_stopAfter = 1;
    ftp_ParseListingText("-rw-r--r-- 1 o g 1 Jan 1 2020 a\n-rw-r--r-- 1 o g 1 Jan 1 2020 b\n", &stopping);
    EXPECT_EQ(stopping.m_names, (std::vector<std::string>{"a"}));
}

}  // namespace
