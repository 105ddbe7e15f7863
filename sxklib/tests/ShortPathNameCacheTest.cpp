// The short path-name cache and its directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "sxklib/sxk_ShortPathNameCacheC.h"

namespace {

// A missing path and a plain file both give false, so the check after the cache's scope ends
// passes once the folder is gone.
bool isDir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(ShortPathNameCacheTest, KeepsAFolderThatExistedRemovesOneItMade) {
    cmntest::TempDirT dir;
    {
        // The inner scope ends the cache's life before the folder is checked again, so what the
        // check sees is the state after its destructor. The path goes in without a trailing slash
        // and BaseDir adds one.
        sxk_ShortPathNameCacheC cache(JexStringC(dir.path().c_str()));
        EXPECT_EQ(dir.path() + "/", cache.BaseDir().c_str());
    }
    EXPECT_TRUE(isDir(dir.path()));
    const std::string made = dir.file("new/cache");
    {
        sxk_ShortPathNameCacheC cache(JexStringC((made + "/").c_str()));
        EXPECT_EQ(made + "/", cache.BaseDir().c_str());
        EXPECT_TRUE(isDir(made));
        // The entry makes the folder non-empty, so the destructor has to delete the contents
        // before the folder itself.
        ASSERT_TRUE(cmntest::writeFile(made + "/entry", "x"));
    }
    EXPECT_FALSE(isDir(made));
    EXPECT_TRUE(isDir(dir.file("new")));
}

TEST(ShortPathNameCacheTest, EveryPathIsItsOwnShortName) {
    cmntest::TempDirT dir;
    sxk_ShortPathNameCacheC cache(JexStringC(dir.path().c_str()));
    JexStringC shortName;
    for (int round = 0; round < 2; ++round) {  // computed, then stored
        cache.GetShortFileName(JexStringC("/opt/Long Name/file.txt"), shortName);
        EXPECT_STREQ("/opt/Long Name/file.txt", shortName.c_str());
    }
    sxk_ShortPathNameCacheC::LongToShort(JexStringC("/a b/c"), shortName, JexStringC(""));
    EXPECT_STREQ("/a b/c", shortName.c_str());
}

}  // namespace
