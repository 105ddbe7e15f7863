// The kit's trace flags: settings from SXTRACE and SXTRACEFILE, the trace
// file, masking, and the task's object.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/cmnlib/task/TaskC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "sxklib/sxk_TraceC.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class KitTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kittraceXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        m_dir = tmpl;
        unsetenv("SXTRACE");
        unsetenv("SXTRACEFILE");
    }
    void TearDown() override {
        unsetenv("SXTRACE");
        unsetenv("SXTRACEFILE");
        std::string cmd = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }
    std::string m_dir;
};

static_assert(FIELD_OFFSET(sxk_TraceC, m_sArgs) < FIELD_OFFSET(sxk_TraceC, m_sFileName) &&
                  FIELD_OFFSET(sxk_TraceC, m_sFileName) < FIELD_OFFSET(sxk_TraceC, m_pfTraceFile),
              "sxk_TraceC fields in their documented order");
static_assert(FIELD_OFFSET(sxk_TraceC, m_sArgs) >= sizeof(IndentedTraceC),
              "sxk_TraceC's own fields follow the indented trace flags");

TEST_F(KitTraceTest, SlotOrder) {
    EXPECT_EQ(2, testsupport::vtableSlot(&sxk_TraceC::GetUserTrace));
}

TEST_F(KitTraceTest, WithoutSettingsNothingIsSetAndNothingWritten) {
    sxk_TraceC trace;
    EXPECT_EQ(nullptr, trace.Args());
    EXPECT_EQ(nullptr, trace.FileName());
    EXPECT_EQ(nullptr, trace.TraceFile());
    EXPECT_EQ(0, trace.depth);
    for (int c = TraceC::FIRST_CODE; c <= TraceC::LAST_CODE; ++c) {
        EXPECT_FALSE(trace.TrcTest(static_cast<char>(c), 0)) << static_cast<char>(c);
    }
    trace.Output("dropped %d\n", 1);  // no file: nothing to crash on
    EXPECT_EQ(&trace, trace.GetUserTrace());
}

TEST_F(KitTraceTest, GetVarReadsTheUpperCasedSxName) {
    struct CaseT {
        const char* m_name;
        const char* m_variable;
    };
    const CaseT cases[] = {
        {"http_proxy", "SXHTTP_PROXY"},
        {"no_proxy", "SXNO_PROXY"},
        {"Trace", "SXTRACE"},
        {"TraceFile", "SXTRACEFILE"},
    };
    for (const CaseT& c : cases) {
        setenv(c.m_variable, "value-of-it", 1);
        const char* got = sxk_TraceC::GetVar(c.m_name);
        ASSERT_NE(nullptr, got) << c.m_name;
        EXPECT_STREQ("value-of-it", got) << c.m_name;
        unsetenv(c.m_variable);
        EXPECT_EQ(nullptr, sxk_TraceC::GetVar(c.m_name)) << c.m_name;
    }
    EXPECT_EQ(nullptr, sxk_TraceC::GetVar(nullptr));
}

TEST_F(KitTraceTest, FlagsAndTraceFileComeFromTheEnvironment) {
    const std::string file = m_dir + "/kit.trace";
    setenv("SXTRACE", "G3-5,N", 1);
    setenv("SXTRACEFILE", file.c_str(), 1);
    {
        sxk_TraceC trace;
        EXPECT_STREQ("G3-5,N", trace.Args());
        EXPECT_STREQ(file.c_str(), trace.FileName());
        EXPECT_TRUE(trace.TrcTest('G', 4));
        EXPECT_FALSE(trace.TrcTest('G', 6));
        EXPECT_TRUE(trace.TrcTest('N', 0));
        trace.Output("line %d of %s\n", 1, "kit");
        // Written and flushed at once.
        EXPECT_EQ("line 1 of kit\n", readAll(file));
    }
    struct stat st;
    ASSERT_EQ(0, stat(file.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(KitTraceTest, UnparsableFlagsWriteOneErrorLine) {
    const std::string file = m_dir + "/bad.trace";
    setenv("SXTRACE", "A-3", 1);
    setenv("SXTRACEFILE", file.c_str(), 1);
    { sxk_TraceC trace; }
    EXPECT_EQ("Error initializing trace flags \"A-3\"\n", readAll(file));
}

TEST_F(KitTraceTest, AnExistingTraceFileIsReplaced) {
    const std::string file = m_dir + "/old.trace";
    { std::ofstream(file) << "old contents that are longer\n"; }
    setenv("SXTRACEFILE", file.c_str(), 1);
    {
        sxk_TraceC trace;
        trace.Output("new\n");
    }
    EXPECT_EQ("new\n", readAll(file));
}

TEST_F(KitTraceTest, ALinkAsTraceFileIsNotFollowed) {
    const std::string target = m_dir + "/target";
    const std::string link = m_dir + "/link.trace";
    { std::ofstream(target) << "keep me\n"; }
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    setenv("SXTRACEFILE", link.c_str(), 1);
    {
        sxk_TraceC trace;
        EXPECT_EQ(nullptr, trace.TraceFile());
        trace.Output("must go nowhere\n");
    }
    EXPECT_EQ("keep me\n", readAll(target));
}

// A FIFO does not hang the trace's set-up; a second name of another file and
// another user's file at the name are neither cut nor written.
TEST_F(KitTraceTest, PreparedTraceFilesAreNotTaken) {
    const std::string fifo = m_dir + "/fifo.trace";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0666));
    const std::string theirs = m_dir + "/theirs.trace";
    { std::ofstream(theirs) << "theirs\n"; }
    // A second name of another file: that file is not cut.
    const std::string victim = m_dir + "/victim";
    { std::ofstream(victim) << "keep\n"; }
    const std::string second = m_dir + "/second.trace";
    ASSERT_EQ(0, link(victim.c_str(), second.c_str()));
    std::vector<std::string> names = {fifo, second};
    if (geteuid() == 0) {
        ASSERT_EQ(0, chown(theirs.c_str(), 65534, 65534));
        ASSERT_EQ(0, chmod(theirs.c_str(), 0666));
        names.push_back(theirs);
    }
    for (const std::string& name : names) {
        setenv("SXTRACEFILE", name.c_str(), 1);
        sxk_TraceC trace;
        EXPECT_EQ(nullptr, trace.TraceFile()) << name;
        trace.Output("must go nowhere\n");
    }
    EXPECT_EQ("theirs\n", readAll(theirs));
    EXPECT_EQ("keep\n", readAll(victim));
}

TEST_F(KitTraceTest, AFileThatCannotBeOpenedLeavesTheTraceWithoutOne) {
    const std::string file = m_dir + "/missing/dir/x.trace";
    setenv("SXTRACEFILE", file.c_str(), 1);
    sxk_TraceC trace;
    EXPECT_STREQ(file.c_str(), trace.FileName());
    EXPECT_EQ(nullptr, trace.TraceFile());
    trace.Output("dropped\n");
}

TEST_F(KitTraceTest, CredentialsNeverReachTheTraceFile) {
    const std::string file = m_dir + "/masked.trace";
    setenv("SXTRACEFILE", file.c_str(), 1);
    {
        sxk_TraceC trace;
        trace.Output("URL %s\n", "http://user:s3cret@host.example/up/");
        trace.Output("Authorization: Basic dXNlcjpzM2NyZXQ=\r\n");
        trace.Output("PASS s3cret\r\n");
        trace.Output("Proxy-Authorization: Basic c2VjcmV0\r\n");
    }
    const std::string text = readAll(file);
    EXPECT_EQ(std::string::npos, text.find("s3cret")) << text;
    EXPECT_EQ(std::string::npos, text.find("dXNlcjpzM2NyZXQ=")) << text;
    EXPECT_EQ(std::string::npos, text.find("c2VjcmV0")) << text;
    EXPECT_NE(std::string::npos, text.find("http://user:")) << text;
    EXPECT_NE(std::string::npos, text.find("@host.example/up/")) << text;
}

TEST_F(KitTraceTest, ResetRereadsTheEnvironment) {
    const std::string first = m_dir + "/first.trace";
    const std::string second = m_dir + "/second.trace";
    setenv("SXTRACEFILE", first.c_str(), 1);
    setenv("SXTRACE", "G", 1);
    sxk_TraceC trace;
    trace.Output("one\n");
    setenv("SXTRACEFILE", second.c_str(), 1);
    unsetenv("SXTRACE");
    trace.Reset();
    trace.Output("two\n");
    EXPECT_EQ("one\n", readAll(first));
    EXPECT_EQ("two\n", readAll(second));
    EXPECT_EQ(nullptr, trace.Args());
    EXPECT_FALSE(trace.TrcTest('G', 0));
    trace.CleanObject();
    EXPECT_EQ(nullptr, trace.TraceFile());
    EXPECT_EQ(nullptr, trace.FileName());
}

TEST_F(KitTraceTest, TheTaskGetsOneObjectOnFirstUse) {
    TaskC* task = TaskC::CurrentTask();
    IndentedTraceC* before = task->GetDevTrcFlgs();
    sxk_TraceC* trace = sxk_TraceC::GetTrace();
    ASSERT_NE(nullptr, trace);
    if (before != nullptr) {
        EXPECT_EQ(before, trace);
    }
    EXPECT_EQ(trace, task->GetDevTrcFlgs());
    EXPECT_EQ(trace, sxk_TraceC::GetTrace());
    // A task that holds flags keeps them.
    EXPECT_TRUE(InitSXTrcFlgs(task));
    EXPECT_EQ(trace, task->GetDevTrcFlgs());
}

}  // namespace
