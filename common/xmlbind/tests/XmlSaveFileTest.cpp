// XmlSaveFile: the file written, and what a failure leaves behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "common/xmlbind/tests/XmlBindTestUtil.h"
#include "common/testsupport/PlantedNames.h"
#include "common/testsupport/WaitLimit.h"

using namespace xmltest;
using cmntest::readFile;
using cmntest::TempDirT;
using cmntest::writeFile;

namespace {

std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return names;
    }
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            names.insert(name);
        }
    }
    closedir(d);
    return names;
}

ErrorT save(const std::string& path, XmlDocumentI* doc) {
    const FileNameC name(s(path));
    return XmlSaveFile(&name, doc);
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(XmlSaveFileTest, WritesTheWorkedExample) {
    TempDirT dir;
    DocC* doc = workedExample();
    EXPECT_EQ(0, save(dir.file("inv.xml"), doc));
    EXPECT_EQ(workedExampleText(), readFile(dir.file("inv.xml")));
    EXPECT_EQ(std::set<std::string>{"inv.xml"}, entries(dir.path()));
    delete doc;
}

TEST(XmlSaveFileTest, AFileOfManyMegabytesIsWrittenWhole) {
    // Past the step at which the file's writeback is started.
    TempDirT dir;
    DocC doc("r", "", "");
    for (int i = 0; i < 150000; ++i) {
        doc.addChild(new TextElementC("p", "text " + std::to_string(i) + " to make megabytes"));
    }
    StringWriterC expected;
    ASSERT_EQ(0, expected.saveObject(static_cast<XmlDocumentI*>(&doc)));
    EXPECT_EQ(0, save(dir.file("big.xml"), &doc));
    EXPECT_EQ(expected.m_text, readFile(dir.file("big.xml")));
}

TEST(XmlSaveFileTest, ReplacesAFileAndKeepsItsMode) {
    TempDirT dir;
    const std::string path = dir.file("inv.xml");
    ASSERT_TRUE(writeFile(path, "old contents that are longer than the new ones ......."));
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    DocC doc("r", "", "");
    EXPECT_EQ(0, save(path, &doc));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE r>\n\n<r/>\n", readFile(path));
    EXPECT_EQ(0640u, modeOf(path));
    EXPECT_EQ(std::set<std::string>{"inv.xml"}, entries(dir.path()));
}

TEST(XmlSaveFileTest, NewFileGetsTheModeOfAPlainCreate) {
    TempDirT dir;
    const mode_t old = umask(027);
    DocC doc("r", "", "");
    EXPECT_EQ(0, save(dir.file("new.xml"), &doc));
    umask(old);
    EXPECT_EQ(0640u, modeOf(dir.file("new.xml")));
}

TEST(XmlSaveFileTest, ThroughALinkTheLinkedFileIsReplaced) {
    TempDirT dir;
    ASSERT_TRUE(writeFile(dir.file("real.xml"), "old"));
    ASSERT_EQ(0, symlink("real.xml", dir.file("link.xml").c_str()));
    DocC doc("r", "", "");
    EXPECT_EQ(0, save(dir.file("link.xml"), &doc));
    struct stat st;
    ASSERT_EQ(0, lstat(dir.file("link.xml").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(std::string::npos, readFile(dir.file("real.xml")).find("<r/>"));
}

// Saved replacing the name: a link, a pipe or a link to /dev/null planted
// at it is replaced by the new file, never followed, written or waited on.
TEST(XmlSaveFileTest, ReplacingTheNameNeverOpensWhatLiesThere) {
    for (const testsupport::PlantedNameT& plant : testsupport::plantedNames()) {
        SCOPED_TRACE(plant.m_what);
        TempDirT dir;
        ASSERT_TRUE(writeFile(dir.file("decoy"), "keep"));
        ASSERT_EQ(0, chmod(dir.file("decoy").c_str(), 0604));
        const std::string target = dir.file("inv.xml");
        ASSERT_EQ(0, plant.m_plant(target, dir.file("decoy")));
        const pid_t pid = fork();
        if (pid == 0) {
            DocC* doc = workedExample();
            const FileNameC name(s(target));
            _exit(XmlSaveFileReplacingName(&name, doc) == 0 ? 0 : 1);
        }
        EXPECT_EQ(0, testsupport::childExitStatus(pid)) << "failed or hung";
        EXPECT_EQ("keep", readFile(dir.file("decoy")));
        struct stat st;
        ASSERT_EQ(0, lstat(target.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_NE(0604U, st.st_mode & 07777) << "the mode came from what was planted";
        EXPECT_EQ(workedExampleText(), readFile(target));
        EXPECT_EQ((std::set<std::string>{"decoy", "inv.xml"}), entries(dir.path()));
    }
}

// The status given back is that of the file renamed into place, which a
// reader compares with what it opens at the name later.
TEST(XmlSaveFileTest, TheWrittenFileIsNamedByItsDeviceAndInode) {
    TempDirT dir;
    const std::string target = dir.file("inv.xml");
    ASSERT_TRUE(writeFile(target, "previous"));
    struct stat before;
    ASSERT_EQ(0, stat(target.c_str(), &before));
    DocC* doc = workedExample();
    const FileNameC name(s(target));
    struct stat written = {};
    ASSERT_EQ(0, XmlSaveFileReplacingName(&name, doc, &written));
    struct stat after;
    ASSERT_EQ(0, stat(target.c_str(), &after));
    EXPECT_EQ(after.st_dev, written.st_dev);
    EXPECT_EQ(after.st_ino, written.st_ino);
    EXPECT_NE(before.st_ino, written.st_ino);
    delete doc;
}

TEST(XmlSaveFileTest, RefusedDocumentLeavesThePreviousFile) {
    TempDirT dir;
    const std::string path = dir.file("inv.xml");
    ASSERT_TRUE(writeFile(path, "previous inventory"));
    DocC doc("r", "", "");
    doc.addChild(new LeafC("bad name"));
    EXPECT_EQ(c_errXmlBadName, save(path, &doc));
    EXPECT_EQ("previous inventory", readFile(path));
    EXPECT_EQ(std::set<std::string>{"inv.xml"}, entries(dir.path()));
}

TEST(XmlSaveFileTest, FullDiskLeavesThePreviousFile) {
    TempDirT dir;
    const std::string path = dir.file("inv.xml");
    ASSERT_TRUE(writeFile(path, "previous inventory"));
    // A file-size limit makes the writes fail as a full disk would.
    const cmntest::ChildResultT child = cmntest::runChild(dir.path(), "", [&path] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        DocC doc("r", "", "");
        for (int i = 0; i < 2000; ++i) {
            doc.addChild(new TextElementC("p", "text enough to pass the limit"));
        }
        return save(path, &doc) == 0xE000001B ? 0 : 1;  // EFBIG
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code);
    EXPECT_EQ("previous inventory", readFile(path));
    EXPECT_EQ((std::set<std::string>{"inv.xml", "stderr", "stdout"}), entries(dir.path()));
}

TEST(XmlSaveFileTest, FullDeviceIsReported) {
    DocC doc("r", "", "");
    for (int i = 0; i < 2000; ++i) {
        doc.addChild(new TextElementC("p", "text"));
    }
    EXPECT_EQ(0xE000001C, save("/dev/full", &doc));  // ENOSPC
    struct stat st;
    ASSERT_EQ(0, stat("/dev/full", &st));
    EXPECT_TRUE(S_ISCHR(st.st_mode));  // written in place, never replaced

    DocC small("r", "", "");
    EXPECT_EQ(0xE000001C, save("/dev/full", &small));  // the failure shows at the flush
}

TEST(XmlSaveFileTest, UnopenablePathGivesTheSystemError) {
    DocC doc("r", "", "");
    EXPECT_EQ(0xE0000002, save("/nonexistent-dir/inv.xml", &doc));  // ENOENT
    TempDirT dir;
    ASSERT_EQ(0, mkdir(dir.file("sub").c_str(), 0700));
    EXPECT_EQ(0xE0000015, save(dir.file("sub"), &doc));  // EISDIR: written in place
}

TEST(XmlSaveFileTest, NullArgumentsAreBrokenInvariants) {
    const cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        DocC doc("r", "", "");
        const FileNameC name(s("/tmp/never-written.xml"));
        const bool noFile = XmlSaveFile(nullptr, &doc) == c_errNoOutPointer;
        const bool noDoc = XmlSaveFile(&name, nullptr) == c_errNoOutPointer;
        return noFile && noDoc ? 0 : 1;
    });
    EXPECT_EQ(0, run.m_answer);
    EXPECT_NE(std::string::npos, run.m_log.find("file != 0"));
    EXPECT_NE(std::string::npos, run.m_log.find("doc_p != 0"));
}

}  // namespace
