// Temporary files of the file service.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include "common/testsupport/Regex.h"
#include <set>

#include "common/file/FileServiceI.h"
#include "common/file/tests/FileTreeUtil.h"

namespace {

using namespace filetest;

class FileServiceTempTest : public FileTreeFixture {};

TEST_F(FileServiceTempTest, CreatesNewPrivateEmptyFiles) {
    FileNameC dir = name(m_dir.path());
    const std::regex pattern("x[0-9]+\\.tmp");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<FileNameC> made(m_fs->createTempFile(&dir, s("x"), s(".tmp"), 1));
        ASSERT_NE(made, nullptr);
        const std::string path = str(made->getPath());
        EXPECT_EQ(str(made->getParentPath()), m_dir.path());
        EXPECT_TRUE(std::regex_match(str(made->getBase(StringC())), pattern)) << path;
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(seen.insert(path).second);
    }
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(FileServiceTempTest, NameOnlyWhenNotCreating) {
    FileNameC dir = name(m_dir.path());
    std::unique_ptr<FileNameC> made(m_fs->createTempFile(&dir, s("p"), s(""), 0));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(present(str(made->getPath())));
    EXPECT_TRUE(std::regex_match(str(made->getBase(StringC())), std::regex("p[0-9]+")));
}

TEST_F(FileServiceTempTest, FailureOtherThanAnExistingNameGivesNull) {
    FileNameC dir = name(m_dir.file("missing"));
    EXPECT_EQ(m_fs->createTempFile(&dir, s("x"), s(".tmp"), 1), nullptr);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE0000002, 0xE0CB0010}));
}

TEST_F(FileServiceTempTest, WithoutADirectoryTheTemporaryDirectoryIsUsed) {
    const char* old = getenv("TMPDIR");
    const std::string saved = old != nullptr ? old : "";
    setenv("TMPDIR", m_dir.path().c_str(), 1);
    std::unique_ptr<FileNameC> made(m_fs->createTempFile(s("pre"), s(".sfx")));
    if (old != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isAbsolute());
    EXPECT_EQ(str(made->getParentPath()), m_dir.path());
    EXPECT_TRUE(std::regex_match(str(made->getBase(StringC())), std::regex("pre[0-9]+\\.sfx")));
    EXPECT_EQ(modeOf(str(made->getPath())), 0600u);
}

}  // namespace
