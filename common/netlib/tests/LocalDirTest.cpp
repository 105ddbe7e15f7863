// Local directories and files: the path helpers, the copy engine over real
// files (sizes around the piece size, a large file, a directory as source, a
// full disk in a child), the directory operations with their two error
// entries, the rate limit, InputFileC's HTTP-like answers, and the
// netlib_transfer driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/file/FileNameC.h"
#include "common/netlib/HTTPHeaderC.h"
#include "common/netlib/InputFileC.h"
#include "common/netlib/LocalDirC.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/WaitLimit.h"

using nettest::RecordingWatcher;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return s;
}

std::vector<std::string> dirEntries(const std::string& dir) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
    while (dirent* e = readdir(d.get())) {
        if (e->d_name[0] != '.' || (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)) {
            names.push_back(e->d_name);
        }
    }
    return names;
}

struct RateIf : nettest::TimeoutIf {
    RateIf() : TimeoutIf(5) {}
    U64BitT MaxRate() override { return rate; }
    U64BitT rate = RateUnlimited;
};

class LocalDirTest : public nettest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        StreamRegistryC::Initialise(0, &netif);
        getErrBuf(2)->reset();
        ASSERT_FALSE(tmp.path().empty());
    }
    void TearDown() override {
        getErrBuf(2)->reset();
        StreamRegistryC::Terminate();
        RegistryTest::TearDown();
    }
    std::string path(const std::string& name) const { return tmp.path() + "/" + name; }
    cmntest::TempDirT tmp;
    RateIf netif;
};

TEST(NetDirNamesTest, PathHelpersAsATable) {
    struct {
        const char* dir;
        const char* name;
        const char* composed;
    } compose[] = {{"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"}, {"", "b", "/b"}};
    for (const auto& c : compose) {
        std::unique_ptr<char[]> r(NetDirC::ComposeName(c.dir, c.name));
        EXPECT_STREQ(c.composed, r.get()) << c.dir;
    }
    struct {
        const char* path;
        const char* dir;
        const char* base;
    } split[] = {{"name", "", "name"}, {"/a", "", "a"}, {"/a/b/c", "/a/b", "c"}, {"a/", "a", ""}};
    for (const auto& c : split) {
        std::unique_ptr<char[]> d(NetDirC::DirName(c.path));
        std::unique_ptr<char[]> b(NetDirC::BaseName(c.path));
        EXPECT_STREQ(c.dir, d.get()) << c.path;
        EXPECT_STREQ(c.base, b.get()) << c.path;
    }
    EXPECT_EQ("/", LocalDirC::ToLocal("/"));
    EXPECT_EQ("/", LocalDirC::ToLocal("//"));
    EXPECT_EQ("/a//b", LocalDirC::ToLocal("/a//b///"));
}

TEST(HttpDateTest, FormsParseToOneTimeAndFormatBack) {
    const time_t t = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
    EXPECT_EQ("Sun, 06 Nov 1994 08:49:37 GMT", HTTPHeaderC::FormatDate(t));
    EXPECT_EQ(t, HTTPHeaderC::ParseDate("Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_EQ(t, HTTPHeaderC::ParseDate("Sunday, 06-Nov-94 08:49:37 GMT"));
    EXPECT_EQ(t, HTTPHeaderC::ParseDate("Sun Nov  6 08:49:37 1994"));
    EXPECT_EQ(-1, HTTPHeaderC::ParseDate("yesterday"));
    EXPECT_EQ(-1, HTTPHeaderC::ParseDate(nullptr));
}

struct CountingDir : LocalDirC {
    CountingDir() : LocalDirC("file:///") {}
    ErrorT IsDir(const char* dir) override {
        ++asked;
        return LocalDirC::IsDir(dir);
    }
    int asked = 0;
};

TEST_F(LocalDirTest, DirExistsAsksOncePerExistingDirectory) {
    CountingDir dir;
    EXPECT_EQ(0, dir.DirExists(tmp.path().c_str()));
    EXPECT_EQ(0, dir.DirExists(tmp.path().c_str()));
    EXPECT_EQ(1, dir.asked);
    const std::string missing = path("later");
    EXPECT_EQ(0xE0000002, dir.DirExists(missing.c_str()));
    EXPECT_EQ(0xE0000002, dir.DirExists(missing.c_str()));
    EXPECT_EQ(3, dir.asked);
    EXPECT_EQ(0, dir.MakeDir(missing.c_str()));
    EXPECT_EQ(0, dir.DirExists(missing.c_str()));  // known since it was made
    EXPECT_EQ(3, dir.asked);
}

TEST_F(LocalDirTest, CopiesAroundThePieceSizeAreByteForByte) {
    LocalDirC dir("file:///");
    // The piece boundary, and many pieces with a short last one.
    for (size_t n : {size_t(0), size_t(1), size_t(16383), size_t(16384), size_t(16385),
                     (size_t(4) << 20) + 1}) {
        const std::string data = pattern(n);
        writeFile(path("src"), data);
        ASSERT_EQ(0, dir.CopyFile(path("src").c_str(), path("dst").c_str())) << n;
        EXPECT_TRUE(readFile(path("dst")) == data) << n;
        ASSERT_EQ(0, dir.RetrieveFile(path("dst").c_str(), path("back").c_str())) << n;
        EXPECT_TRUE(readFile(path("back")) == data) << n;
    }
    EXPECT_TRUE(testsupport::recordedCodes().empty());
    std::vector<std::string> names = dirEntries(tmp.path());
    EXPECT_EQ(3u, names.size());  // src, dst, back: no temporary file left
}

TEST_F(LocalDirTest, TheLongestNamesAreCopiedAndRetrieved) {
    LocalDirC dir("file:///");
    writeFile(path("src"), "data");
    const std::string sent = path(std::string(NAME_MAX, 's'));
    const std::string back = path(std::string(NAME_MAX, 'r'));
    ASSERT_EQ(0, dir.CopyFile(path("src").c_str(), sent.c_str()));
    ASSERT_EQ(0, dir.RetrieveFile(sent.c_str(), back.c_str()));
    EXPECT_EQ("data", readFile(back));
    EXPECT_EQ(3u, dirEntries(tmp.path()).size());
}

TEST_F(LocalDirTest, CopyReplacesTheOldFileWithModeFromTheUmask) {
    LocalDirC dir("file:///");
    writeFile(path("src"), "new");
    writeFile(path("dst"), "the old and longer contents");
    chmod(path("dst").c_str(), 0600);
    const mode_t old = umask(027);
    const ErrorT r = dir.CopyFile(path("src").c_str(), path("dst/").c_str());
    umask(old);
    ASSERT_EQ(0, r);
    EXPECT_EQ("new", readFile(path("dst")));
    struct stat st;
    ASSERT_EQ(0, stat(path("dst").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
}

TEST_F(LocalDirTest, FailedCopiesLeaveTwoEntriesAndTheOldFile) {
    LocalDirC dir("file:///");
    writeFile(path("keep"), "precious");
    mkdir(path("adir").c_str(), 0700);
    struct CaseT {
        const char* name;
        std::string src;
        std::string dest;
        bool retrieve;
        std::vector<ErrorT> expected;
    } cases[] = {
        {"missing source", path("nothing"), path("keep"), false, {0xE0000002, c_errDirReadLocal}},
        {"directory as source", path("adir"), path("keep"), false, {0xE0000015, c_errDirWriteRemote}},
        {"the same file", path("keep"), path("keep"), false, {0xE0000016, c_errDirWriteRemote}},
        {"the same file, retrieved", path("keep"), path("./keep"), true,
         {0xE0000016, c_errDirWriteLocal}},
        {"destination in a missing folder", path("keep"), path("no/such"), false,
         {0xE0000002, c_errDirWriteRemote}},
    };
    for (const CaseT& c : cases) {
        getErrBuf(2)->reset();
        const ErrorT r = c.retrieve ? dir.RetrieveFile(c.src.c_str(), c.dest.c_str())
                                    : dir.CopyFile(c.src.c_str(), c.dest.c_str());
        EXPECT_EQ(c.expected.back(), r) << c.name;
        EXPECT_EQ(c.expected, testsupport::recordedCodes()) << c.name;
        EXPECT_EQ("precious", readFile(path("keep"))) << c.name;
    }
    EXPECT_EQ(2u, dirEntries(tmp.path()).size());
}

TEST_F(LocalDirTest, AFullDiskFailsTheCopyAndKeepsTheOldFile) {
    writeFile(path("big"), pattern(1 << 20));
    writeFile(path("keep"), "precious");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit rl = {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &rl);
        LocalDirC dir("file:///");
        const ErrorT r = dir.CopyFile(path("big").c_str(), path("keep").c_str());
        const std::vector<ErrorT> c = testsupport::recordedCodes();
        const bool ok = r == c_errDirWriteRemote && c.size() == 2 && c[0] == 0xE000001B &&
                        c[1] == c_errDirWriteRemote;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("precious", readFile(path("keep")));
    EXPECT_EQ(2u, dirEntries(tmp.path()).size());
}

TEST_F(LocalDirTest, UnlimitedRateMovesPiecesOf16384AndRateStopEndsTheCopy) {
    RecordingWatcher w(SN_Write | SN_Error);
    LocalDirC dir("file:///");
    dir.SetWatcher(&w);
    writeFile(path("src"), pattern(40000));
    ASSERT_EQ(0, dir.CopyFile(path("src").c_str(), path("dst").c_str()));
    std::vector<long> pieces;
    for (const nettest::EventT& e : w.events) {
        if (e.event == SN_Write) pieces.push_back(e.param);
    }
    EXPECT_EQ((std::vector<long>{16384, 16384, 7232}), pieces);

    LocalDirC stopped("file:///");
    netif.rate = RateStop;
    getErrBuf(2)->reset();
    EXPECT_EQ(c_errDirWriteRemote, stopped.CopyFile(path("src").c_str(), path("dst").c_str()));
    EXPECT_EQ((std::vector<ErrorT>{c_errNetRateStop, c_errDirWriteRemote}), testsupport::recordedCodes());
    EXPECT_EQ(pattern(40000), readFile(path("dst")));  // the earlier copy stands
}

TEST_F(LocalDirTest, MayWriteAsATable) {
    struct CaseT {
        U64BitT rate;
        U64BitT spent;
        U64BitT expected;
    } cases[] = {
        {RateUnlimited, 0, RateUnlimited},
        {RateStop, 0, RateStop},
        {10000, 0, 512},         // nothing spent yet: the least piece
        {10000, 9800, 200},      // less than the least piece remains
        {10000, 10000, RatePause},
        {100000, 50000, 30000},  // three fifths of the average
    };
    for (const CaseT& c : cases) {
        netif.rate = c.rate;
        LocalDirC dir("file:///");
        dir.MayWrite();  // the first call starts the window
        dir.Wrote(c.spent);
        EXPECT_EQ(c.expected, dir.MayWrite()) << c.rate << " " << c.spent;
    }
}

TEST_F(LocalDirTest, DirectoryOperationsAndTheirErrorPairs) {
    LocalDirC dir("file:///");
    const std::string d = path("d");
    EXPECT_EQ(0, dir.MakeDir((d + "/").c_str()));
    EXPECT_EQ(0, dir.IsDir(d.c_str()));
    EXPECT_EQ(c_errDirMakeDir, dir.MakeDir(d.c_str()));
    EXPECT_EQ((std::vector<ErrorT>{0xE0000011, c_errDirMakeDir}), testsupport::recordedCodes());
    getErrBuf(2)->reset();
    EXPECT_EQ(0xE0000002, dir.IsDir(path("none").c_str()));
    writeFile(path("file"), "x");
    EXPECT_EQ(0xE0000014, dir.IsDir(path("file").c_str()));
    EXPECT_TRUE(testsupport::recordedCodes().empty());  // IsDir lodges nothing
    EXPECT_EQ(c_errDirRemoveFile, dir.RemoveFile(path("none").c_str(), false));
    EXPECT_EQ(0, dir.RemoveFile(path("file").c_str(), false));
    getErrBuf(2)->reset();

    // Renames: onto a non-empty directory only with force; files replace.
    const std::string e = path("e");
    mkdir(e.c_str(), 0700);
    writeFile(e + "/inside", "1");
    writeFile(d + "/mine", "2");
    EXPECT_EQ(c_errDirMoveDir, dir.RenameDir(d.c_str(), e.c_str(), false));
    EXPECT_EQ(2u, testsupport::recordedCodes().size());
    EXPECT_EQ(0, dir.RenameDir(d.c_str(), e.c_str(), true));
    EXPECT_EQ("2", readFile(e + "/mine"));
    writeFile(path("f1"), "one");
    writeFile(path("f2"), "two");
    EXPECT_EQ(0, dir.RenameFile(path("f1").c_str(), path("f2").c_str(), false));
    EXPECT_EQ("one", readFile(path("f2")));

    getErrBuf(2)->reset();
    EXPECT_EQ(c_errDirRemoveDir, dir.RemoveDir(e.c_str(), false));
    EXPECT_EQ((std::vector<ErrorT>{0xE0000027, c_errDirRemoveDir}), testsupport::recordedCodes());
    EXPECT_EQ(3, dir.Length(path("f2").c_str()));
    EXPECT_GT(dir.DiskFree(tmp.path().c_str()), 0);
}

struct NameSink : FileListSinkI {
    ActionT addFile(FileNameC* n) override { return add(n, ""); }
    ActionT addDir(FileNameC* n) override { return add(n, "/"); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT add(FileNameC* n, const char* suffix) {
        names.push_back(std::string(Sys8C(n->getPath())) + suffix);
        delete n;
        return Prune;
    }
    std::vector<std::string> names;
};

TEST_F(LocalDirTest, ListDirGivesRelativeNamesWithoutDescending) {
    LocalDirC dir("file:///");
    mkdir(path("sub").c_str(), 0700);
    writeFile(path("sub/deep"), "x");
    writeFile(path("a b%.txt"), "x");
    NameSink sink;
    EXPECT_EQ(0, dir.ListDir((tmp.path() + "/").c_str(), &sink));
    std::sort(sink.names.begin(), sink.names.end());
    EXPECT_EQ((std::vector<std::string>{"a b%.txt", "sub/"}), sink.names);
    EXPECT_EQ(c_errDirList, dir.ListDir(path("none").c_str(), &sink));
    EXPECT_EQ(2u, testsupport::recordedCodes().size());
}

TEST_F(LocalDirTest, InputFileAnswersLikeAnHttpResource) {
    writeFile(path("page"), "0123456789abcdef");
    const time_t mtime = 1700000000;
    timespec times[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, path("page").c_str(), times, 0);
    char buf[64];
    struct CaseT {
        time_t asked;
        long status;
        std::string body;
    } cases[] = {{mtime, 304, ""}, {mtime - 60, 200, "0123456789abcdef"}, {0, 200, "0123456789abcdef"}};
    for (const CaseT& c : cases) {
        RecordingWatcher w(SN_Connect | SN_Report | SN_Close);
        InputFileC f(path("page").c_str(), nullptr);
        f.SetWatcher(&w);
        if (c.asked != 0) {
            f.SetParam(SR_LastModified, HTTPHeaderC::FormatDate(c.asked).c_str());
        }
        std::string body;
        for (sxoff_t r; (r = f.read(buf, sizeof buf)) > 0;) body.append(buf, static_cast<size_t>(r));
        EXPECT_EQ(c.status, w.lastParam(SN_Connect)) << c.asked;
        EXPECT_EQ(c.body, body) << c.asked;
        EXPECT_STREQ(HTTPHeaderC::FormatDate(mtime).c_str(), f.Parameter(SR_LastModified, 0));
        EXPECT_EQ(16, f.ContentLength());
        EXPECT_EQ(-1, f.write("x", 1));
    }

    NetParamC param;
    nettest::TwoRanges ranges;
    param.byte_ranges = &ranges;
    RecordingWatcher w(SN_Report | SN_Close);
    InputFileC f(path("page").c_str(), &param);
    f.SetWatcher(&w);
    std::vector<std::string> pieces;
    for (sxoff_t r; (r = f.read(buf, sizeof buf)) > 0;) pieces.emplace_back(buf, static_cast<size_t>(r));
    EXPECT_EQ((std::vector<std::string>{"234", "abcd"}), pieces);
    size_t tails = 0;
    for (const nettest::EventT& e : w.events) tails += e.event == SN_Report && e.param == SR_Tail;
    EXPECT_EQ(2u, tails);
    EXPECT_EQ(1u, w.count(SN_Close));
}

// Runs the driver; its standard error is returned through err.
int runDriver(const std::vector<std::string>& args, std::string* err, const std::string& dir) {
    const std::string errFile = dir + "/.driver-stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        const int out = open("/dev/null", O_WRONLY);
        if (args[0] != "ls") dup2(out, 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(NETLIB_TRANSFER));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(NETLIB_TRANSFER, argv.data());
        _exit(127);
    }
    int status = 0;
    if (!testsupport::waitChildUntil(pid, status, testsupport::DeadlineC())) {
        ADD_FAILURE() << testsupport::waitedFor("the transfer driver to end", {errFile});
    }
    *err = readFile(errFile);
    unlink(errFile.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(LocalDirTest, DriverPutsGetsAndReportsErrorsWithTheirCodes) {
    writeFile(path("one"), pattern(20000));
    writeFile(path("two"), "2");
    mkdir(path("to").c_str(), 0700);
    std::string err;
    EXPECT_EQ(0, runDriver({"put", path("one"), path("two"), "file://" + path("to")}, &err,
                           tmp.path()))
        << err;
    EXPECT_EQ(pattern(20000), readFile(path("to/one")));
    EXPECT_EQ("2", readFile(path("to/two")));
    EXPECT_EQ(0, runDriver({"get", path("to/one"), path("back")}, &err, tmp.path())) << err;
    EXPECT_EQ(pattern(20000), readFile(path("back")));
    EXPECT_EQ(0, runDriver({"isdir", path("to")}, &err, tmp.path()));
    EXPECT_EQ(1, runDriver({"isdir", path("back")}, &err, tmp.path()));
    EXPECT_EQ(0, runDriver({"mv", path("to/two"), "three"}, &err, tmp.path())) << err;
    EXPECT_EQ("2", readFile(path("to/three")));
    EXPECT_EQ(1, runDriver({"rm", path("to/two")}, &err, tmp.path()));
    EXPECT_EQ("0xE0000002 No such file or directory\n0xE0500450 Failed to remove remote file " +
                  path("to/two") + "\n",
              err);
    EXPECT_EQ(1, runDriver({"put", path("one"), "gopher://127.0.0.1:1/d/"}, &err, tmp.path()));
    EXPECT_EQ(0u, err.find("0xE0500006 "));
    // http goes to the WebDAV directory: nobody listens on port 1.
    EXPECT_EQ(1, runDriver({"put", path("one"), "http://127.0.0.1:1/d/"}, &err, tmp.path()));
    EXPECT_NE(std::string::npos, err.find("0xE0500452 Failed to write remote file /d/one")) << err;
}

}  // namespace
