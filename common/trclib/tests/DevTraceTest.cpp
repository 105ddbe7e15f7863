// Developer trace output: destination, header, stamps, indentation and the
// common formatter's conversions. The trace state is process-wide, so every
// case runs in a child of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include "common/testsupport/Regex.h"
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/cmnlib/task/PrefInfo.h"
#include "common/cmnlib/task/TaskC.h"
#include "common/cmnlib/task/tests/TaskTestUtil.h"
#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/ipc/ThreadC.h"
#include "common/string/api/StringC.h"
#include "common/trclib/DevTrace.h"
#include "common/trclib/IndentedTraceC.h"

namespace {

using tasktest::ChecksC;
using tasktest::inChild;
using tasktest::readFile;

void clearTraceEnvironment() {
    for (const char* name : {"SXTRACEFILE", "SXTRACETIME", "SXTRACE", "TraceDepthMultiplier"}) {
        unsetenv(name);
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string threadStamp() {
    char stamp[32];
    snprintf(stamp, sizeof(stamp),
             "T%llx: ", static_cast<unsigned long long>(ThreadC::currentId()));
    return stamp;
}

// The lines without their thread stamp; a line without one is marked.
std::vector<std::string> unstamped(const std::string& text) {
    std::vector<std::string> lines;
    const std::string stamp = threadStamp();
    for (const std::string& line : linesOf(text)) {
        if (line.compare(0, stamp.size(), stamp) == 0) {
            lines.push_back(line.substr(stamp.size()));
        } else {
            lines.push_back("<no stamp>" + line);
        }
    }
    return lines;
}

std::string stdoutText() {
    fflush(stdout);
    return readFile("stdout");
}

// The header's lines after the host line, as a program without a task has them.
const std::vector<std::string> c_bareHeaderTail = {
    "User ID = " + std::to_string(getuid()) + ", Group ID = " + std::to_string(getgid()),
    "Application: <unknown>",
    "Preferences directory: <unknown>",
    "Working directory: <unknown>",
    "Environment:",
    "        (none)",
    "Preferences:",
    "        (none)",
    "<no stamp>",
};

void checkHeader(ChecksC& c, const std::vector<std::string>& lines,
                 const std::vector<std::string>& tail) {
    c.ok(lines.size() > tail.size() + 2, "header present");
    if (lines.size() <= tail.size() + 2) return;
    c.eq(std::string("Corvane Inventory agent 12.2 (11346) for Linux trace file"), lines[0],
         "identification");
    char host[65] = {};
    gethostname(host, 64);
    c.ok(lines[1].compare(0, 20 + strlen(host), std::string("Trace generated on ") + host + " ") ==
             0,
         "host line: " + lines[1]);
    for (size_t i = 0; i < tail.size(); ++i) c.eq(tail[i], lines[2 + i], "header line");
}

TEST(DevTraceTest, HeaderAndTextGoToStandardOutputWithoutTraceFile) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  clearTraceEnvironment();
                  TrcOut("hello %d\n", 5);
                  TrcOut("two\nlines\n");
                  const std::vector<std::string> lines = unstamped(stdoutText());
                  checkHeader(c, lines, c_bareHeaderTail);
                  const size_t body = 2 + c_bareHeaderTail.size();
                  c.eq(body + 3, lines.size(), "line count");
                  if (lines.size() == body + 3) {
                      c.eq(std::string("hello 5"), lines[body], "text");
                      c.eq(std::string("lines"), lines[body + 2], "each line stamped");
                  }
                  c.text("", GetTrcFileName(), "standard output has no name");
                  c.ok(GetTrcFile() == stdout, "the trace file is standard output");
                  c.eq(1, TaskC::num_task, "a task was made on demand");
                  c.ok(DevTrcFlgs() == nullptr, "the program's task holds no flags");
              }));
}

TEST(DevTraceTest, HeaderShowsTheTaskAndTracedVariables) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  clearTraceEnvironment();
                  tasktest::TempDirT home;
                  setenv("HOME", home.path().c_str(), 1);
                  setenv("SXTRACE", "G3", 1);
                  std::string arg0 = "/opt/bin/tool";
                  char* argv[] = {&arg0[0], nullptr};
                  int argc = 1;
                  TaskC::Initialise(&argc, argv, "Fam", 1, nullptr, 0);
                  char cwd[4096];
                  c.ok(getcwd(cwd, sizeof(cwd)) != nullptr, "cwd");
                  DevTrcOut("x\n");
                  std::vector<std::string> tail = c_bareHeaderTail;
                  tail[1] = "Application: tool";
                  tail[2] = "Preferences directory: " + home.path();
                  tail[3] = std::string("Working directory: ") + cwd;
                  tail[5] = "        SXTRACE=G3";
                  checkHeader(c, unstamped(stdoutText()), tail);
              }));
}

TEST(DevTraceTest, TraceFileIsPrivateAndFollowsNoLink) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  clearTraceEnvironment();
                  umask(0);
                  tasktest::TempDirT dir;
                  const std::string path = dir.file("trace.out");
                  setenv("SXTRACEFILE", path.c_str(), 1);
                  TrcOut("into the file\n");
                  struct stat st;
                  c.ok(stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) == 0600, "mode 0600");
                  const std::vector<std::string> lines = unstamped(readFile(path));
                  c.ok(!lines.empty() && lines.back() == "into the file", "text in the file");
                  checkHeader(c, lines, c_bareHeaderTail);
                  c.eq(std::string(""), stdoutText(), "nothing on standard output");
                  c.text(path.c_str(), GetTrcFileName(), "the name");

                  // The next file gets a header of its own.
                  const std::string target = dir.file("target");
                  tasktest::writeFile(target, "keep");
                  const std::string link = dir.file("link");
                  c.ok(symlink(target.c_str(), link.c_str()) == 0, "symlink");
                  TrcFile(link.c_str());
                  TrcOut("lost\n");
                  TrcOut("lost too\n");
                  c.eq(std::string("keep"), readFile(target), "the link's target is untouched");
                  c.eq(std::string("Failed to open trace file\n"), stdoutText(), "reported once");
                  c.ok(GetTrcFile() == nullptr, "no trace file");

                  const std::string second = dir.file("second.out");
                  TrcFile(second.c_str());
                  TrcOut("second\n");
                  const std::vector<std::string> again = unstamped(readFile(second));
                  checkHeader(c, again, c_bareHeaderTail);
                  c.ok(!again.empty() && again.back() == "second", "text after the new header");
                  c.ok(readFile(path).find("second") == std::string::npos,
                       "the old file is closed");
              }));
}

// A FIFO at SXTRACEFILE does not hang the trace, and a second name of
// another file or another user's file there is neither cut nor written.
TEST(DevTraceTest, PreparedTraceFilesAreNotTaken) {
    const bool root = geteuid() == 0;
    EXPECT_EQ("", inChild([root](ChecksC& c) {
                  clearTraceEnvironment();
                  tasktest::TempDirT dir;
                  const std::string fifo = dir.file("fifo.out");
                  c.ok(mkfifo(fifo.c_str(), 0666) == 0, "mkfifo");
                  setenv("SXTRACEFILE", fifo.c_str(), 1);
                  TrcOut("lost\n");
                  c.ok(GetTrcFile() == nullptr, "no trace file in a FIFO");
                  // A second name of root's file: the file is not cut.
                  const std::string victim = dir.file("victim");
                  tasktest::writeFile(victim, "keep");
                  const std::string second = dir.file("second.out");
                  c.ok(link(victim.c_str(), second.c_str()) == 0, "link");
                  TrcFile(second.c_str());
                  TrcOut("lost\n");
                  c.ok(GetTrcFile() == nullptr, "no trace file with a second name");
                  c.eq(std::string("keep"), readFile(victim), "the file it also names is untouched");
                  if (!root) return;  // only root can give a file to uid 65534
                  const std::string theirs = dir.file("theirs.out");
                  tasktest::writeFile(theirs, "theirs");
                  c.ok(chown(theirs.c_str(), 65534, 65534) == 0 && chmod(theirs.c_str(), 0666) == 0, "chown");
                  TrcFile(theirs.c_str());
                  TrcOut("lost\n");
                  c.ok(GetTrcFile() == nullptr, "no trace file of another user");
                  c.eq(std::string("theirs"), readFile(theirs), "their file is untouched");
              }));
}

TEST(DevTraceTest, TimeStampsComeBeforeTheThreadStamp) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  clearTraceEnvironment();
                  setenv("SXTRACETIME", "", 1);
                  TrcOut("timed\n\nagain\n");
                  const std::regex stamped("\\(\\d+\\.\\d{3}\\): T[0-9a-f]+: .*");
                  for (const std::string& line : linesOf(stdoutText())) {
                      c.ok(line.empty() || std::regex_match(line, stamped), "stamped: " + line);
                  }
              }));
}

BooleanT installFlags(TaskC* task) {
    task->DevTrcFlgs_p = new IndentedTraceC(3);
    return true;
}

TEST(DevTraceTest, TabsBecomeBlanksAndIndentationStartsNonEmptyLines) {
    const struct {
        const char* multiplier;
        std::string indent;
    } cases[] = {{nullptr, "      "}, {"1", "   "}, {"0", ""}, {"-4", ""}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.multiplier != nullptr ? t.multiplier : "default");
        EXPECT_EQ("", inChild([&](ChecksC& c) {
                      clearTraceEnvironment();
                      tasktest::TempDirT home;
                      setenv("HOME", home.path().c_str(), 1);
                      if (t.multiplier != nullptr) setenv("TraceDepthMultiplier", t.multiplier, 1);
                      std::string arg0 = "tool";
                      char* argv[] = {&arg0[0], nullptr};
                      int argc = 1;
                      InitTaskPartT parts[] = {installFlags};
                      c.ok(TaskC::Initialise(&argc, argv, "Fam", 1, parts, 1) != nullptr,
                           "initialised");
                      c.ok(DevTrcFlgs() == TaskC::CurrentTask()->DevTrcFlgs_p, "the task's flags");
                      TrcFile(home.file("t").c_str());
                      TrcOut("a\tb\n\nc");
                      TrcOut("d\n");
                      std::vector<std::string> lines = unstamped(readFile(home.file("t")));
                      c.ok(lines.size() >= 3, "lines");
                      if (lines.size() < 3) return;
                      lines.erase(lines.begin(), lines.end() - 3);
                      c.eq(t.indent + "a        b", lines[0], "a tab is 8 blanks");
                      c.eq(std::string("<no stamp>"), lines[1], "an empty line has no stamps");
                      c.eq(t.indent + "cd", lines[2], "a continued line is stamped once");
                  }));
    }
}

TEST(DevTraceTest, FormatsGoThroughTheCommonFormatter) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            clearTraceEnvironment();
            tasktest::TempDirT dir;
            TrcFile(dir.file("t").c_str());
            const StringC text("caf\xc3\xa9", StringC::CC_UTF8);
            timeval tv = {0, 123456};
            TrcOut("%p|%S|%s|%u|%ld|%.12T|%.23t|%%\n", reinterpret_cast<void*>(0xAB12), &text,
                   "bytes", 7u, -3L, &tv);
            const std::vector<std::string> lines = unstamped(readFile(dir.file("t")));
            c.ok(!lines.empty(), "a line");
            if (lines.empty()) return;
            const std::regex shape(
                "0x000000000000AB12\\|caf.+\\|bytes\\|7\\|-3\\|\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\|"
                "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.123\\|%");
            c.ok(std::regex_match(lines.back(), shape), "formatted: " + lines.back());
        }));
}

TEST(DevTraceTest, EmptyFormatIsABrokenInvariant) {
    cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        clearTraceEnvironment();
        TrcOut("");
        TrcOut(nullptr);
        fflush(stdout);
        return readFile("stdout").empty() ? 0 : 1;
    });
    EXPECT_TRUE(run.m_exited);
    EXPECT_EQ(0, run.m_answer) << "nothing written";
    EXPECT_NE(std::string::npos, run.m_log.find("Assertion (fmt_p && *fmt_p != '\\0') failed"))
        << run.m_log;
}

TEST(DevTraceTest, OutputWritesPlainTextToStandardOutput) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  clearTraceEnvironment();
                  Output("plain %d %s\n", 3, "text");
                  c.eq(std::string("plain 3 text\n"), stdoutText(), "no stamps, no header");
              }));
}

TEST(DevTraceTest, CallsFromSeveralThreadsDoNotInterleave) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  clearTraceEnvironment();
                  tasktest::TempDirT dir;
                  TrcFile(dir.file("t").c_str());
                  TrcOut("start\n");  // the task and the file exist before the threads
                  const int threads = 4;
                  const int lines = 300;
                  std::vector<std::thread> workers;
                  for (int t = 0; t < threads; ++t) {
                      workers.emplace_back([t] {
                          for (int i = 0; i < lines; ++i) TrcOut("thread %d line %d\n", t, i);
                      });
                  }
                  for (std::thread& w : workers) w.join();
                  const std::regex whole("(T[0-9a-f]+): thread (\\d) line (\\d+)");
                  std::map<std::string, std::set<std::string>> stamps;  // thread -> stamps
                  int seen = 0;
                  for (const std::string& line : linesOf(readFile(dir.file("t")))) {
                      if (line.find("thread") == std::string::npos) continue;
                      std::smatch m;
                      c.ok(std::regex_match(line, m, whole), "whole line: " + line);
                      if (m.size() == 4) stamps[m[2].str()].insert(m[1].str());
                      ++seen;
                  }
                  c.eq(threads * lines, seen, "every line");
                  std::set<std::string> distinct;
                  for (const auto& t : stamps) {
                      c.eq(size_t{1}, t.second.size(), "one stamp for thread " + t.first);
                      distinct.insert(t.second.begin(), t.second.end());
                  }
                  c.eq(size_t{threads}, distinct.size(), "each thread its own stamp");
              }));
}

}  // namespace
