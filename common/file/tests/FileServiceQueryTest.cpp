// The questions of the file service, on real files in a temporary tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "common/file/FileInfoC.h"
#include "common/file/FileNameArrayC.h"
#include "common/file/FileServiceI.h"
#include "common/file/FlnFileServiceC.h"
#include "common/file/tests/FileTreeUtil.h"

namespace {

using namespace filetest;

class FileServiceQueryTest : public FileTreeFixture {};

TEST_F(FileServiceQueryTest, ServiceIsBuiltInUntilReplaced) {
    FileServiceI* builtIn = FileService();
    ASSERT_NE(builtIn, nullptr);
    FlnFileServiceC other;
    SetFileService(&other);
    EXPECT_EQ(FileService(), &other);
    SetFileService(nullptr);
    EXPECT_EQ(FileService(), builtIn);
}

TEST_F(FileServiceQueryTest, KindsOfNamesAndLinks) {
    ASSERT_TRUE(writeFile(at("f"), "abc"));
    ASSERT_TRUE(makeDir(at("d")));
    ASSERT_TRUE(makeLink(at("missing"), at("dangling")));
    ASSERT_TRUE(makeLink(at("d"), at("dirlink")));
    struct CaseT {
        const char* m_rel;
        bool m_exists, m_file, m_dir, m_link;
    };
    const CaseT cases[] = {
        {"f", true, true, false, false},         {"d", true, false, true, false},
        {"dangling", false, false, false, true}, {"dirlink", true, false, true, true},
        {"missing", false, false, false, false}, {"d/..", true, false, true, false},
    };
    for (const CaseT& c : cases) {
        FileNameC n = fn(c.m_rel);
        EXPECT_EQ(m_fs->exists(&n) != 0, c.m_exists) << c.m_rel;
        EXPECT_EQ(m_fs->isFile(&n) != 0, c.m_file) << c.m_rel;
        EXPECT_EQ(m_fs->isDirectory(&n) != 0, c.m_dir) << c.m_rel;
        EXPECT_EQ(m_fs->isLink(&n) != 0, c.m_link) << c.m_rel;
    }
    EXPECT_TRUE(cmntest::readFile(at("f")) == "abc");
}

TEST_F(FileServiceQueryTest, DotIsNoDirectoryButParentOfChildIs) {
    FileNameC dot = name(".");
    EXPECT_FALSE(m_fs->isDirectory(&dot));
    FileNameC empty;
    EXPECT_FALSE(m_fs->isDirectory(&empty));
    ASSERT_TRUE(makeDir(at("a")));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
    FileNameC up = name("a/..");
    EXPECT_TRUE(m_fs->isDirectory(&up));
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(FileServiceQueryTest, ReadLinkGivesTheTargetText) {
    ASSERT_TRUE(makeLink("some/where", at("l")));
    FileNameC l = fn("l");
    std::unique_ptr<FileNameC> target(m_fs->readLink(&l));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(str(target->getPath()), "some/where");
    ASSERT_TRUE(writeFile(at("f"), ""));
    FileNameC f = fn("f");
    EXPECT_EQ(m_fs->readLink(&f), nullptr);
}

TEST_F(FileServiceQueryTest, InfoOfLinkFollowedOrNot) {
    ASSERT_TRUE(writeFile(at("f"), "12345"));
    ASSERT_EQ(chmod(at("f").c_str(), 0640), 0);
    ASSERT_TRUE(makeLink(at("f"), at("l")));
    FileNameC l = fn("l");
    std::unique_ptr<FileInfoC> own(m_fs->getInfo(&l, 0));
    std::unique_ptr<FileInfoC> target(m_fs->getInfo(&l, 1));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(own->mode(), FILEINFO_MODELNK);
    EXPECT_EQ(target->mode(), FILEINFO_MODEFILE);
    EXPECT_TRUE(target->isFile());
    EXPECT_EQ(target->size(), 5);
    EXPECT_EQ(target->perms(), 0640);
    struct stat st;
    ASSERT_EQ(stat(at("f").c_str(), &st), 0);
    EXPECT_EQ(target->modified(), st.st_mtime);
    EXPECT_EQ(target->created(), st.st_ctime);
    EXPECT_EQ(target->device(), st.st_dev);
    EXPECT_EQ(target->uid(), st.st_uid);
    FileNameC missing = fn("missing");
    EXPECT_EQ(m_fs->getInfo(&missing, 1), nullptr);
    FileNameC dir = name(m_dir.path());
    std::unique_ptr<FileInfoC> d(m_fs->getInfo(&dir, 1));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isDirectory());
}

TEST_F(FileServiceQueryTest, LengthOfFilesAndTrees) {
    ASSERT_TRUE(makeDir(at("empty")));
    FileNameC empty = fn("empty");
    long count = 99;
    EXPECT_EQ(m_fs->length(&empty, &count), 0);
    EXPECT_EQ(count, 0);
    FileNameC missing = fn("missing");
    EXPECT_EQ(m_fs->length(&missing, &count), -1);
    EXPECT_EQ(count, -1);

    ASSERT_TRUE(makeDir(at("t")));
    ASSERT_TRUE(makeDir(at("t/sub")));
    ASSERT_TRUE(writeFile(at("t/a"), "1234"));
    ASSERT_TRUE(writeFile(at("t/sub/b"), "123456"));
    ASSERT_TRUE(writeFile(at("outside"), std::string(100, 'x')));
    ASSERT_TRUE(makeDir(at("bigdir")));
    ASSERT_TRUE(writeFile(at("bigdir/x"), std::string(1000, 'x')));
    ASSERT_TRUE(makeLink(at("bigdir"), at("t/dirlink")));    // not descended
    ASSERT_TRUE(makeLink(at("outside"), at("t/filelink")));  // measured through its target
    FileNameC t = fn("t");
    EXPECT_EQ(m_fs->length(&t, &count), 4 + 6 + 100);
    EXPECT_EQ(count, 3);
    FileNameC a = fn("t/a");
    EXPECT_EQ(m_fs->length(&a, nullptr), 4);
}

TEST_F(FileServiceQueryTest, AccessQuestions) {
    ASSERT_TRUE(writeFile(at("rw"), "x"));
    ASSERT_TRUE(writeFile(at("ro"), "x"));
    ASSERT_EQ(chmod(at("ro").c_str(), 0444), 0);
    FileNameC rw = fn("rw");
    FileNameC ro = fn("ro");
    FileNameC missing = fn("missing");
    EXPECT_TRUE(m_fs->isReadable(&rw));
    EXPECT_TRUE(m_fs->isWritable(&rw));
    EXPECT_FALSE(m_fs->isReadOnly(&rw));
    EXPECT_TRUE(m_fs->isReadOnly(&ro));
    EXPECT_FALSE(m_fs->isReadable(&missing));
    EXPECT_FALSE(m_fs->isWritable(&missing));
    EXPECT_FALSE(m_fs->isReadOnly(&missing));
    EXPECT_EQ(cmntest::readFile(at("rw")), "x");  // nothing truncated
    // Without root the owner's missing write bit counts.
    const std::string roPath = at("ro");
    int rc = runUnprivileged(m_dir.path(), [&] {
        FileNameC n = name(roPath + "2");
        if (!writeFile(roPath + "2", "y") || chmod((roPath + "2").c_str(), 0444) != 0) return 10;
        FileServiceI* fs = FileService();
        return (fs->isReadable(&n) ? 0 : 1) | (fs->isWritable(&n) ? 2 : 0);
    });
    if (rc == 77) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(rc, 0);
}

TEST_F(FileServiceQueryTest, ModificationTimeAndDiskFree) {
    ASSERT_TRUE(writeFile(at("f"), "x"));
    struct stat st;
    ASSERT_EQ(stat(at("f").c_str(), &st), 0);
    FileNameC f = fn("f");
    EXPECT_EQ(m_fs->lastModified(&f), st.st_mtime);
    FileNameC missing = fn("missing/deeper/file");
    EXPECT_EQ(m_fs->lastModified(&missing), 0);
    // A missing name is measured on the nearest existing parent.
    EXPECT_GT(m_fs->diskFree(&missing), 0);
    FileNameC rel = name("no/such/relative/name");
    EXPECT_GT(m_fs->diskFree(&rel), 0);
}

TEST_F(FileServiceQueryTest, CurrentDirectory) {
    std::unique_ptr<FileNameC> before(m_fs->getCWD(nullptr));
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->isAbsolute());
    FileNameC dir = name(m_dir.path());
    EXPECT_EQ(m_fs->setCWD(dir), 0);
    std::unique_ptr<FileNameC> now(m_fs->getCWD(nullptr));
    EXPECT_EQ(str(now->getPath()), m_dir.path());
    EXPECT_EQ(m_fs->setCWD(*before), 0);
    // A current folder removed since is no assertion: null, and errno says why.
    ASSERT_EQ(::mkdir(at("gone").c_str(), 0700), 0);
    FileNameC gone = fn("gone");
    EXPECT_EQ(m_fs->setCWD(gone), 0);
    ASSERT_EQ(::rmdir(at("gone").c_str()), 0);
    errno = 0;
    EXPECT_EQ(m_fs->getCWD(nullptr), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(m_fs->setCWD(*before), 0);
    FileNameC missing = fn("missing");
    EXPECT_EQ(m_fs->setCWD(missing), 0xE0CB0011);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE0000002, 0xE0CB0011}));
    EXPECT_EQ(lastText(), "Cannot change to directory '" + at("missing") + "'");
}

TEST_F(FileServiceQueryTest, FixedAnswersOfThisPlatform) {
    std::unique_ptr<FileNameArrayC> roots(m_fs->listRoots());
    ASSERT_EQ(roots->size(), 1u);
    EXPECT_EQ(str((*roots)[0]->getPath()), "/");
    FileNameC f = fn("f");
    std::unique_ptr<FileNameC> shortName(m_fs->getShortPathName(f));
    std::unique_ptr<FileNameC> longName(m_fs->getLongPathName(f));
    EXPECT_EQ(str(shortName->getPath()), at("f"));
    EXPECT_EQ(str(longName->getPath()), at("f"));
    EXPECT_FALSE(m_fs->isInUse(&f));
    void* old = nullptr;
    EXPECT_EQ(m_fs->disableWow64Redirection(old), 0x80000001);
    EXPECT_EQ(m_fs->revertWow64Redirection(old), 0x80000001);
    EXPECT_TRUE(recordedCodes().empty());
}

// Operations this platform lacks report a broken precondition first.
TEST_F(FileServiceQueryTest, UnsupportedOperationsReportAndAnswer) {
    const std::string path = at("f");
    struct CaseT {
        const char* m_text;
        int (*m_body)(const std::string&);
    };
    const CaseT cases[] = {
        {"Assertion (Not implemented)",
         [](const std::string& p) {
             FileNameC n = name(p);
             bool ok = !FileService()->isHidden(n) && recordedCodes().back() == 0xE0CB0012 &&
                       lastText() == "Cannot get hidden state of file '" + p + "'";
             return ok ? 0 : 1;
         }},
        {"Assertion (Not implemented)",
         [](const std::string& p) {
             FileNameC n = name(p);
             bool ok = !FileService()->isSystem(n) && recordedCodes().back() == 0xE0CB0014;
             return ok ? 0 : 1;
         }},
        {"Assertion (Not implemented)",
         [](const std::string& p) {
             FileNameC n = name(p);
             return FileService()->setHidden(n, 1) == 0xE0CB0013 &&
                            lastText() == "Cannot set hidden state of file '" + p + "'"
                        ? 0
                        : 1;
         }},
        {"Assertion (Not implemented)",
         [](const std::string& p) {
             FileNameC n = name(p);
             FileServiceI* fs = FileService();
             return !fs->isNetRoot(&n) && fs->getAbsolute(&n) == nullptr &&
                            fs->getUNC(&n) == nullptr
                        ? 0
                        : 1;
         }},
        {"Assertion (FlnFileServiceC::created not implemented for this platform)",
         [](const std::string& p) {
             FileNameC n = name(p);
             return FileService()->created(&n) == 0 ? 0 : 1;
         }},
        {"Assertion (FlnFileServiceC::setCreated not implemented for this platform)",
         [](const std::string& p) {
             FileNameC n = name(p);
             return FileService()->setCreated(&n, 5) == 0xE0CB000D ? 0 : 1;
         }},
        {"Assertion (filename != 0 && when >= 0)",
         [](const std::string&) {
             FileServiceI* fs = FileService();
             return fs->setCreated(nullptr, 5) == 0xE0CB000D &&
                            fs->setLastModified(nullptr, 5) == 0xE0CB000C
                        ? 0
                        : 1;
         }},
        {"Assertion (filename != 0)",
         [](const std::string&) { return FileService()->diskFree(nullptr) == 0 ? 0 : 1; }},
    };
    for (const CaseT& c : cases) {
        TempDirT run;
        cmntest::ChildResultT r = runContinuing(run.path(), [&] { return c.m_body(path); });
        EXPECT_TRUE(r.m_exited) << c.m_text;
        EXPECT_EQ(r.m_code, 0) << c.m_text;
        EXPECT_NE(readFile(run.file("assert.log")).find(c.m_text), std::string::npos)
            << c.m_text << ": " << readFile(run.file("assert.log"));
    }
}

}  // namespace
