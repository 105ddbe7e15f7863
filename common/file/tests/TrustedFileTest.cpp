// Configuration files opened by the rule: what is read is the descriptor
// that was judged, links are followed only when root or the running user
// made them in folders that pass, and nothing planted at the name can hold
// the open. Things another user would plant are given to uid 65534 (root
// only).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/TrustedFileC.h"
#include "common/testsupport/WaitLimit.h"

namespace {

constexpr uid_t c_Other = 65534;

// The answer of TrustedFileC::Open in a child process, so that an open that
// waits is caught: "read <path as reached>: <content>", "missing <name>",
// "refused <problem>", or "no answer".
std::string openedInChild(const std::string& p_Path, TrustedFileC::ModeT p_Mode) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        TrustedFileC file;
        std::string answer;
        if (!file.Open(p_Path, p_Mode)) {
            answer = "refused " + file.Problem();
        } else if (!file.Exists()) {
            answer = "missing " + file.Name() + (file.Folder() >= 0 ? "" : " (no folder)");
        } else {
            char buf[256];
            const ssize_t n = read(file.File(), buf, sizeof buf);
            answer = "read " + file.Path() + ": " + std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
        }
        const bool sent = write(out[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        _exit(sent ? 0 : 1);
    }
    close(out[1]);
    const testsupport::DeadlineC deadline(10);
    std::string text;
    testsupport::readAllUntil(out[0], text, deadline);
    close(out[0]);
    return testsupport::childExitStatus(pid, 10) == 0 ? text : "no answer";
}

// The helpers are public: the planting lambdas of a case table use them.
class TrustedFileTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_EQ(0, mkdir(path("real").c_str(), 0755));
        write("real/config.ini", "root's");
    }
    std::string path(const std::string& p_Name) const { return m_dir.file(p_Name); }
    void write(const std::string& p_Name, const std::string& p_Text) {
        ASSERT_TRUE(cmntest::writeFile(path(p_Name), p_Text));
        ASSERT_EQ(0, chmod(path(p_Name).c_str(), 0644));
    }
    void link(const std::string& p_Target, const std::string& p_Name) {
        ASSERT_EQ(0, symlink(p_Target.c_str(), path(p_Name).c_str())) << p_Name;
    }
    // {d} in p_Text becomes the test folder.
    std::string named(std::string p_Text) const {
        for (size_t at; (at = p_Text.find("{d}")) != std::string::npos;) p_Text.replace(at, 3, m_dir.path());
        return p_Text;
    }

    cmntest::TempDirT m_dir;
};

TEST_F(TrustedFileTest, WhatIsPlantedOnTheWayIsJudged) {
    struct CaseT {
        const char* what;
        bool needsRoot;
        std::function<void(TrustedFileTest&)> plant;
        const char* open;    // the path opened, below the test folder
        const char* answer;  // {d} the test folder
    };
    const CaseT cases[] = {
        {"root's link in root's folder", false, [](TrustedFileTest& t) { t.link("real/config.ini", "a.ini"); },
         "a.ini", "read {d}/real/config.ini: root's"},
        {"absolute link through a linked folder", false,
         [](TrustedFileTest& t) {
             t.link(t.path("real"), "dir");
             t.link(t.path("dir/config.ini"), "a.ini");
         },
         "a.ini", "read {d}/real/config.ini: root's"},
        {"'..' in a link", false, [](TrustedFileTest& t) { t.link("../real/config.ini", "real/up.ini"); },
         "real/up.ini", "read {d}/real/config.ini: root's"},
        {"a link of uid 65534 to root's file", true,
         [](TrustedFileTest& t) {
             t.link("real/config.ini", "a.ini");
             ASSERT_EQ(0, lchown(t.path("a.ini").c_str(), c_Other, c_Other));
         },
         "a.ini", "refused link '{d}/a.ini' is owned by uid 65534 (on the way to '{d}/a.ini')"},
        {"root's link in a folder of uid 65534", true,
         [](TrustedFileTest& t) {
             ASSERT_EQ(0, mkdir(t.path("att").c_str(), 0755));
             t.link(t.path("real/config.ini"), "att/a.ini");
             ASSERT_EQ(0, chown(t.path("att").c_str(), c_Other, c_Other));
         },
         "att/a.ini", "refused folder '{d}/att' is owned by uid 65534"},
        {"a link into a folder others can write", false,
         [](TrustedFileTest& t) {
             ASSERT_EQ(0, mkdir(t.path("open").c_str(), 0755));
             t.write("open/config.ini", "x");
             ASSERT_EQ(0, chmod(t.path("open").c_str(), 0777));
             t.link("open/config.ini", "a.ini");
         },
         "a.ini", "refused folder '{d}/open' is writable by its group and by others (on the way to '{d}/a.ini')"},
        {"a link to a file of uid 65534", true,
         [](TrustedFileTest& t) {
             t.write("theirs.ini", "x");
             ASSERT_EQ(0, chown(t.path("theirs.ini").c_str(), c_Other, c_Other));
             t.link("theirs.ini", "a.ini");
         },
         "a.ini", "refused file '{d}/theirs.ini' (the target of '{d}/a.ini') is owned by uid 65534"},
        {"a file others can write", false,
         [](TrustedFileTest& t) { ASSERT_EQ(0, chmod(t.path("real/config.ini").c_str(), 0646)); },
         "real/config.ini", "refused file '{d}/real/config.ini' is writable by others"},
        {"a FIFO", false, [](TrustedFileTest& t) { ASSERT_EQ(0, mkfifo(t.path("fifo.ini").c_str(), 0600)); },
         "fifo.ini", "refused file '{d}/fifo.ini' is not a regular file"},
        {"a folder", false, [](TrustedFileTest&) {}, "real", "refused file '{d}/real' is not a regular file"},
        {"a file on the way", false, [](TrustedFileTest&) {}, "real/config.ini/x",
         "refused folder '{d}/real/config.ini' is not a folder"},
        {"links in a loop", false,
         [](TrustedFileTest& t) {
             t.link("b.ini", "a.ini");
             t.link("a.ini", "b.ini");
         },
         "a.ini",
         "refused link '{d}/a.ini' cannot be followed: Too many levels of symbolic links (on the way to '{d}/a.ini')"},
    };
    for (const CaseT& c : cases) {
        if (c.needsRoot && geteuid() != 0) continue;  // only root can give things away
        SCOPED_TRACE(c.what);
        c.plant(*this);
        EXPECT_EQ(named(c.answer), openedInChild(path(c.open), TrustedFileC::MUST_EXIST));
        for (const char* name : {"a.ini", "b.ini", "dir", "real/up.ini", "fifo.ini"}) unlink(path(name).c_str());
        ASSERT_EQ(0, chmod(path("real/config.ini").c_str(), 0644));
    }
}

// A file that is not there yet: its folders are judged as far as they go,
// and made on request.
TEST_F(TrustedFileTest, MissingFilesAndFolders) {
    EXPECT_EQ("refused file '" + path("real/new.ini") + "' cannot be read: No such file or directory",
              openedInChild(path("real/new.ini"), TrustedFileC::MUST_EXIST));
    EXPECT_EQ("missing new.ini", openedInChild(path("real/new.ini"), TrustedFileC::MAY_BE_MISSING));
    EXPECT_EQ("missing c.ini (no folder)", openedInChild(path("new/deep/c.ini"), TrustedFileC::MAY_BE_MISSING));
    EXPECT_NE(0, access(path("new").c_str(), F_OK));
    EXPECT_EQ("missing c.ini", openedInChild(path("new/deep/c.ini"), TrustedFileC::MAKE_FOLDERS));
    struct stat st;
    ASSERT_EQ(0, stat(path("new/deep").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0u, st.st_mode & 022) << "a made folder passes the folder rule";
    // Nothing is made below a folder that fails.
    ASSERT_EQ(0, chmod(path("new").c_str(), 0777));
    EXPECT_EQ("refused folder '" + path("new") + "' is writable by its group and by others",
              openedInChild(path("new/other/c.ini"), TrustedFileC::MAKE_FOLDERS));
    EXPECT_NE(0, access(path("new/other").c_str(), F_OK));
}

TEST_F(TrustedFileTest, RelativePathsStartAtTheCurrentFolder) {
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    ASSERT_EQ(0, chdir(m_dir.path().c_str()));
    const std::string answer = openedInChild("real/./config.ini", TrustedFileC::MUST_EXIST);
    ASSERT_EQ(0, chdir(cwd));
    EXPECT_EQ("read " + path("real/config.ini") + ": root's", answer);
}

}  // namespace
