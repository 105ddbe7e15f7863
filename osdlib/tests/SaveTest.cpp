// Saving a description: the bytes it was read from, through a new file
// renamed over the target; failures leave the old file whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "osdlib/tests/OsdTestSupport.h"
#include "common/testsupport/WaitLimit.h"

namespace {

using osdtest::readFile;
using osdtest::TempDirT;

const char c_text[] =
    "<?xml version=\"1.0\"?>\n<!-- kept as written -->\n<SOFTPKG NAME=\"p\"  VERSION='1'>\r\n"
    "  <TITLE>T &amp; U</TITLE>\n  <IMPLEMENTATION><CODEBASE SIZE=\"4\"/></IMPLEMENTATION>\n</SOFTPKG>\n";

TEST(Save, TheSavedFileIsTheFileThatWasRead) {
    TempDirT dir;
    const std::string source = dir.write("a.osd", c_text);
    osd_DocumentFactoryC reader;
    osd_DocumentI* document = reader.CreateDocumentFromFile(source.c_str(), nullptr);
    ASSERT_NE(document, nullptr);
    const std::string dump = osd_DumpDocument(*document);

    // A new target, then over an existing one whose mode is kept.
    const std::string target = dir.write("b.osd", "old contents");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    for (const std::string& path : {dir.file("new.osd"), target}) {
        EXPECT_EQ(document->SaveToFile(path.c_str()), OSD_DOC_PERSIST_SUCCESS) << path;
        EXPECT_EQ(readFile(path), c_text) << path;
        osd_DocumentI* again = reader.CreateDocumentFromFile(path.c_str(), nullptr);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(osd_DumpDocument(*again), dump);
        reader.DestroyDocument(again);
    }
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    reader.DestroyDocument(document);
}

TEST(Save, BytesUpToTheFirstNul) {
    TempDirT dir;
    const std::string text = std::string("<SOFTPKG NAME=\"p\"/>\n", 20) + std::string("\0after", 6);
    const std::string source = dir.write("a.osd", text);
    osd_DocumentFactoryC reader;
    osd_DocumentI* document = reader.CreateDocumentFromFile(source.c_str(), nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->SaveToFile(dir.file("b.osd").c_str()), OSD_DOC_PERSIST_SUCCESS);
    EXPECT_EQ(readFile(dir.file("b.osd")), "<SOFTPKG NAME=\"p\"/>\n");
    reader.DestroyDocument(document);
}

TEST(Save, MissingFolderAndNoRawText) {
    TempDirT dir;
    osdtest::ReadT read(osdtest::softpkg("<DEPENDENCY><SOFTPKG NAME=\"inner\"/></DEPENDENCY>"));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read.get()->SaveToFile(dir.file("missing/x.osd").c_str()), OSD_DOC_PERSIST_DIR_NOT_EXIST);
    EXPECT_NE(access(dir.file("missing").c_str(), F_OK), 0);

    // A nested description has no raw text: nothing is written.
    osd_BaseI* dependency = *read.get()->begin();
    ASSERT_NE(dependency, nullptr);
    osd_DocumentI* inner = static_cast<osd_DocumentI*>(*dependency->begin());
    ASSERT_NE(inner, nullptr);
    const std::string target = dir.write("kept.osd", "old");
    EXPECT_EQ(inner->SaveToFile(target.c_str()), OSD_DOC_PERSIST_NO_PERMISSION);
    EXPECT_EQ(inner->SaveToFile(dir.file("none.osd").c_str()), OSD_DOC_PERSIST_NO_PERMISSION);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_NE(access(dir.file("none.osd").c_str(), F_OK), 0);
}

// A user who may not write in the folder: the save fails and the old file
// stays whole (a child running as nobody).
TEST(Save, AnUnwritableTargetKeepsTheOldFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a child as nobody";
    }
    TempDirT dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string target = dir.write("t.osd", "old contents");
    osdtest::ReadT read(c_text);
    ASSERT_NE(read.get(), nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        _exit(static_cast<int>(read.get()->SaveToFile(target.c_str())));
    }
    int status = 0;
    ASSERT_TRUE(testsupport::waitChildUntil(child, status, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), OSD_DOC_PERSIST_NO_PERMISSION);
    EXPECT_EQ(readFile(target), "old contents");
}

}  // namespace
