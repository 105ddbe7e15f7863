// Temporaries beside a final name: a short name whatever the final name's
// length, in the final name's folder, recognised with the final name it
// belongs to; a final name of the longest length a folder takes is written.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/cmnlib/CmnTempName.h"
#include "common/cmnlib/GzCopy.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/cmnlib/tests/ForkChild.h"

namespace cmntempnametest {

using cmntest::readFile;
using cmntest::TempDirT;
using cmntest::writeFile;

std::string baseOf(const std::string& p_Path) { return p_Path.substr(p_Path.rfind('/') + 1); }

TEST(CmnTempNameTest, ATemporaryIsShortAndBesideItsFinalName) {
    TempDirT dir;
    const std::string twoByteChar = "\xc3\xa9";
    const struct {
        std::string m_base;
        std::string m_prefix;
    } cases[] = {
        {"m.sxi.gz", "m.sxi.gz"},
        {std::string(64, 'a'), std::string(64, 'a')},
        {std::string(NAME_MAX, 'b'), std::string(64, 'b')},
        // A character across the bound is left out whole.
        {std::string(63, 'c') + twoByteChar + "tail", std::string(63, 'c')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_base.size());
        EXPECT_EQ(c.m_prefix, CmnTempPrefix(c.m_base));
        std::string temp;
        const int fd = CmnTempOpen(dir.file(c.m_base), 0, temp);
        ASSERT_GE(fd, 0) << strerror(errno);
        close(fd);
        EXPECT_EQ(dir.path() + "/", temp.substr(0, dir.path().size() + 1));
        const std::string entry = baseOf(temp);
        EXPECT_LE(entry.size(), 1 + c_cmnTempPrefixMax + 1 + 6);
        std::string prefix;
        EXPECT_TRUE(CmnIsTempName(entry, &prefix)) << entry;
        EXPECT_EQ(c.m_prefix, prefix);
        EXPECT_TRUE(CmnIsTempNameOf(entry, c.m_base)) << entry;
        EXPECT_FALSE(CmnIsTempNameOf(entry, "other")) << entry;
        unlink(temp.c_str());
    }
}

TEST(CmnTempNameTest, OnlyTemporaryNamesAreRecognised) {
    const struct {
        const char* m_entry;
        bool m_temporary;
    } cases[] = {
        {".m.sxi.gz.Ab3dE9", true}, {"m.sxi.gz", false},        {".m.sxi.gz", false},
        {".m.sxi.gz.Ab3dE", false}, {".m.sxi.gz.Ab-dE9", false}, {"..Ab3dE9", false},
        {"m.sxi.gz.Ab3dE9", false}, {".m.sxi.gzXAb3dE9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_temporary, CmnIsTempName(c.m_entry)) << c.m_entry;
    }
    EXPECT_FALSE(CmnIsTempName("." + std::string(c_cmnTempPrefixMax + 1, 'a') + ".Ab3dE9"));
    EXPECT_TRUE(CmnIsTempNameOf(".m.sxi.gz.Ab3dE9", "m.sxi.gz"));
    EXPECT_FALSE(CmnIsTempNameOf(".m.sxi.gz.Ab3dE9", "m.sxi"));
}

// The names a writer that numbers its own temporaries gives them.
TEST(CmnTempNameTest, OnlyNumberedTemporaryNamesAreRecognised) {
    const struct {
        const char* m_entry;
        const char* m_prefix;  // null: no such temporary
    } cases[] = {
        {".m.sxi.gz.refused.4611686018427387904", "m.sxi.gz.refused"},
        {"..copy-order.7", ".copy-order"},
        {".m.sxi.gz.refused.", nullptr},
        {".m.sxi.gz.refused.12345678901234567890", nullptr},
        {".m.sxi.gz.refused.12a4", nullptr},
        {"m.sxi.gz.refused.1234", nullptr},
        {"..1234", nullptr},
        {".1234", nullptr},
    };
    for (const auto& c : cases) {
        std::string prefix;
        EXPECT_EQ(c.m_prefix != nullptr, CmnIsNumberedTempName(c.m_entry, &prefix)) << c.m_entry;
        if (c.m_prefix != nullptr) EXPECT_EQ(c.m_prefix, prefix) << c.m_entry;
    }
    EXPECT_FALSE(CmnIsNumberedTempName("." + std::string(c_cmnTempPrefixMax + 1, 'a') + ".12"));
    EXPECT_TRUE(CmnIsNumberedTempName("." + std::string(c_cmnTempPrefixMax, 'a') + ".12"));
}

TEST(CmnTempNameTest, TheLongestFinalNameIsWritten) {
    TempDirT dir;
    const long longest = pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 8);
    ASSERT_TRUE(writeFile(dir.file("source"), "the inventory\n"));
    for (const bool gzip : {false, true}) {
        SCOPED_TRACE(gzip ? "gzip copy" : "plain copy");
        const std::string final = dir.file(std::string(static_cast<size_t>(longest), gzip ? 'g' : 'p'));
        const std::string source = dir.file("source");
        EXPECT_EQ(0, gzip ? gzcopy(source.c_str(), final.c_str()) : ReplaceFileCopy(source.c_str(), final.c_str()))
            << strerror(errno);
        EXPECT_TRUE(std::filesystem::is_regular_file(final));
        if (!gzip) {
            EXPECT_EQ("the inventory\n", readFile(final));
        }
    }
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(3U, entries) << "a temporary was left";
}

}  // namespace cmntempnametest
