// Path truncation for display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testsupport/AssertChild.h"
#include "common/testsupport/SlotTable.h"
#include "sxklib/sxk_FilePathTruncatorC.h"

namespace {

std::string truncated(const std::string& in, int width) {
    std::vector<char> out(static_cast<size_t>(width > 0 ? width : 0) + 1, 'X');
    sxk_FilePathTruncatorC::getInstance()->Truncate(in.c_str(), out.data(), width);
    return std::string(out.data());
}

TEST(FilePathTruncatorTest, SlotOrder) {
    const testsupport::SlotT slots[] = {SLOT(sxk_StringTruncatorI, Truncate)};
    testsupport::expectSlots(slots, 1, 2);
    EXPECT_EQ(2, testsupport::vtableSlot(&sxk_FilePathTruncatorC::Truncate));
}

TEST(FilePathTruncatorTest, Cases) {
    struct CaseT {
        const char* m_in;
        int m_width;
        const char* m_out;
    };
    const CaseT cases[] = {
        // the tail of whole components after the head
        {"/usr/local/share/foo/bar.txt", 20, "/.../foo/bar.txt"},
        {"/usr/local/share/foo/bar.txt", 27, "/.../share/foo/bar.txt"},
        {"/usr/local/share/foo/bar.txt", 28, "/usr/local/share/foo/bar.txt"},
        {"usr/local/share/foo/bar.txt", 19, "usr/.../foo/bar.txt"},
        // the start of the file name and its extension
        {"abcdefghij.txt", 10, "abc....txt"},
        {"abcdefghij.txt", 13, "abcdef....txt"},
        {"/verylongfilename.doc", 15, ".../very....doc"},
        {"/verylongfilename", 12, ".../veryl..."},
        {"aaaaaaaaaaaaaaaaaa/b.c", 12, ".../b....c"},
        // the start of the path
        {"abcdefghij.txt", 6, "abc..."},
        {"abcdefghij.txt", 4, "a..."},
        {"/verylongfilename.doc", 8, "/very..."},
        // dots alone
        {"abcdefghij.txt", 3, "..."},
        {"abcdefghij.txt", 2, ".."},
        {"abcdefghij.txt", 1, "."},
        {"abcdefghij.txt", 0, ""},
        // already fits, three dots or not
        {"/a/.../b", 8, "/a/.../b"},
        {"", 0, ""},
        // UTF-8: the cut steps back to the lead byte of a sequence
        {"/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.doc", 13, ".../\xC3\xA9..."
                                                             ".doc"},
        {"/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.doc", 12, ".../....doc"},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 7, "\xE2\x82\xAC..."},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 5, "..."},
        {"/d\xC3\xA9j\xC3\xA0/vu/\xC3\xA9t\xC3\xA9.txt", 18, "/.../vu/\xC3\xA9t\xC3\xA9.txt"},
        // a name that starts with stray continuation bytes keeps none of them
        {"/dir/\xB6\xB6\xB6\xB6\xB6\xB6\xB6\xB6", 8, ".../..."},
    };
    for (const CaseT& c : cases) {
        const std::string out = truncated(c.m_in, c.m_width);
        EXPECT_EQ(c.m_out, out) << c.m_in << " at " << c.m_width;
        EXPECT_LE(out.size(), static_cast<size_t>(c.m_width)) << c.m_in;
    }
}

TEST(FilePathTruncatorTest, OwnInstanceAndSharedOne) {
    sxk_FilePathTruncatorC own;
    char out[16];
    own.Truncate("abcdefghij.txt", out, 10);
    EXPECT_STREQ("abc....txt", out);
    EXPECT_EQ(sxk_FilePathTruncatorC::getInstance(), sxk_FilePathTruncatorC::getInstance());
}

TEST(FilePathTruncatorTest, BrokenInvariants) {
    const testsupport::BrokenInvariantT cases[] = {
        {"p_sOriginalString != __null && p_sTruncatedString != __null",
         [] {
             char out[4];
             sxk_FilePathTruncatorC().Truncate(nullptr, out, 3);
             return 0;
         }},
        {"p_nLength >= 0",
         [] {
             char out[4];
             sxk_FilePathTruncatorC().Truncate("abc", out, -1);
             return 0;
         }},
    };
    testsupport::expectEachEndsTheProcess(cases);
    // Going on, a negative width is taken as 0.
    testsupport::AssertRunT run = testsupport::runAsserting("ASSERT_CONTINUE", [] {
        char out[4] = "xyz";
        sxk_FilePathTruncatorC().Truncate("abc", out, -5);
        return out[0] == '\0' ? 0 : 3;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(0, run.code);
}

}  // namespace
