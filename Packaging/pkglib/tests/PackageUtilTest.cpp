/*
 * Tests the text and process helpers of the package library: cutting byte streams into lines,
 * finding and caching tool paths, and running external commands. Line handling is driven by tables
 * of bytes and expected lines, once for a stream that is read and once for one that is written to
 * in pieces. The command tests run real programs and look at three separate results: the returned
 * error, the exit code and the captured output. The time-out and the output limit are process-wide
 * settings, so tests that change them restore the saved value before they check anything.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Packaging/pkglib/LineOutputStreamC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "Packaging/pkglib/tests/PkgTestSupport.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/ddtlib/MillisecondsC.h"
#include "common/process/ProcessC.h"
#include "common/testsupport/ErrBufFixture.h"

using namespace pkgtest;

namespace {

// Reads until the first non-zero result, which is recorded too, so results ends up one longer than
// the returned lines. At the end the line must come back empty, not holding the previous text.
// Pass null when the results do not matter.
std::vector<std::string> readAllLines(UTF8MemoryStreamC& stream, std::vector<ErrorT>* results) {
    std::vector<std::string> lines;
    StringC line;
    for (;;) {
        const ErrorT r = stream.readLine(line);
        if (results != nullptr) results->push_back(r);
        if (r != 0) {
            EXPECT_TRUE(line.isEmpty());
            break;
        }
        lines.push_back(str(line));
    }
    return lines;
}

struct LineCaseT {
    std::string bytes;
    std::vector<std::string> lines;
};

// Carriage return, line feed and the pair each end one line, so "\r\r\n\n" is cut as CR, CRLF, LF
// and gives three empty lines. A terminator at the very end opens no further line, and a last line
// without one is still returned.
const LineCaseT c_lineCases[] = {
    {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
    {"", {}},
    {"\n", {""}},
    {"\r\r\n\n", {"", "", ""}},
    {"last", {"last"}},
    {"x\n", {"x"}},
    {"\xE9t\xE9\n", {"\xC3\xA9t\xC3\xA9"}},         // ISO-8859-1: not valid UTF-8
    {"\xC3\xA9t\xC3\xA9\n", {"\xC3\xA9t\xC3\xA9"}},  // UTF-8
    {"ok\n\xFF\n", {"ok", "\xC3\xBF"}},              // each line decoded on its own
};

TEST(UTF8MemoryStreamTest, ReadLineCutsAtEveryTerminatorAndDecodesEachLine) {
    for (const LineCaseT& c : c_lineCases) {
        UTF8MemoryStreamC stream;
        fill(stream, c.bytes);
        std::vector<ErrorT> results;
        EXPECT_EQ(c.lines, readAllLines(stream, &results)) << c.bytes;
        // Must hold before back() is used; it also shows that exactly one call, the last, failed.
        ASSERT_EQ(c.lines.size() + 1, results.size());
        EXPECT_EQ(-1, results.back());
        StringC again;
        EXPECT_EQ(-1, stream.readLine(again)) << "stays at the end";
    }
}

TEST(UTF8MemoryStreamTest, ReadingStartsAtTheCurrentPosition) {
    UTF8MemoryStreamC stream;
    fill(stream, "one\ntwo\n");
    (void)stream.seek(4, FROM_BEGINNING);
    EXPECT_EQ(std::vector<std::string>{"two"}, readAllLines(stream, nullptr));
    (void)stream.seek(100, FROM_BEGINNING);
    EXPECT_TRUE(readAllLines(stream, nullptr).empty()) << "a position past the data is the end";
}

// Collects the lines; stops (with 7) after the line "stop".
class LineCollectorC : public LineOutputStreamC {
public:
    explicit LineCollectorC(const char* encoding) : LineOutputStreamC(encoding) {}
    // Stores the line before choosing the result, so "stop" itself is among the collected lines. A
    // non-zero result makes the surrounding write end early and return it.
    ErrorT writeLine(StringC line) override {
        m_lines.push_back(str(line));
        return str(line) == "stop" ? 7 : 0;
    }
    std::vector<std::string> m_lines;
};

// Unlike reading, writing hands out a line only once its terminator has arrived, so "no end"
// yields nothing. A lone CR ends its line at once, as "\n\r" shows, so an LF that follows it in a
// later write must be swallowed and not counted as another line.
const LineCaseT c_writeCases[] = {
    {"a\r\nb\rc\n\nd\n", {"a", "b", "c", "", "d"}},
    {"\xC3\xA9\xC3\xA9\r\n", {"\xC3\xA9\xC3\xA9"}},
    {"no end", {}},
    {"\r\n\r\n", {"", ""}},
    {"\n\r", {"", ""}},
};

TEST(LineOutputStreamTest, LinesStayWholeAtEverySplitBetweenWrites) {
    for (const LineCaseT& c : c_writeCases) {
        // Tries every pair of cut points, empty writes included; a 6-byte text gives 28 pairs.
        // Some cuts fall between CR and LF or inside a two-byte UTF-8 character, so bytes have to
        // be held back and decoded only as a whole line.
        for (size_t split = 0; split <= c.bytes.size(); ++split) {
            for (size_t second = split; second <= c.bytes.size(); ++second) {
                LineCollectorC out(StringC::CC_UTF8);
                const U8BitT* b = reinterpret_cast<const U8BitT*>(c.bytes.data());
                EXPECT_EQ(0, out.write(b, static_cast<FileXferT>(split)));
                EXPECT_EQ(0, out.write(b + split, static_cast<FileXferT>(second - split)));
                EXPECT_EQ(0, out.write(b + second, static_cast<FileXferT>(c.bytes.size() - second)));
                EXPECT_EQ(c.lines, out.m_lines) << c.bytes << " split " << split << "," << second;
            }
        }
    }
}

TEST(LineOutputStreamTest, DecodesInItsEncodingAndKeepsTheTailOfAStoppedWrite) {
    LineCollectorC latin(StringC::CC_LATIN1);
    EXPECT_EQ(0, latin.write("caf\xE9\n", 5));
    EXPECT_EQ(std::vector<std::string>{"caf\xC3\xA9"}, latin.m_lines);

    LineCollectorC out(StringC::CC_UTF8);
    // The 13 bytes are two full lines and the tail "rest". The collector's 7 comes back from
    // write, yet the tail is kept and the next write continues it.
    EXPECT_EQ(7, out.write("one\nstop\nrest", 13));
    EXPECT_EQ((std::vector<std::string>{"one", "stop"}), out.m_lines);
    EXPECT_EQ(0, out.write(" of it\n", 7));
    EXPECT_EQ((std::vector<std::string>{"one", "stop", "rest of it"}), out.m_lines);
}

TEST(PackageUtilTest, StripWhiteRemovesBlanksTabsAndLineEnds) {
    EXPECT_EQ("1.2-3", str(PackageUtilC::StripWhite(s(" \t1.2-3\r\n"))));
    // Only the ends are stripped; blanks inside the text stay.
    EXPECT_EQ("a b", str(PackageUtilC::StripWhite(s("a b"))));
    EXPECT_EQ("", str(PackageUtilC::StripWhite(s(" \n"))));
}

// Makes dir/name an empty executable file.
void makeProgram(const std::string& dir, const std::string& name) {
    // The script prints "found", so a test can tell from the output whether it was run. A failed
    // assertion here leaves only this helper, not the calling test.
    ASSERT_TRUE(cmntest::writeFile(dir + "/" + name, "#!/bin/sh\necho found\n"));
    // chmod sets the execute bits regardless of the umask.
    ASSERT_EQ(0, chmod((dir + "/" + name).c_str(), 0755));
}

TEST(PackageUtilTest, FindCommandTakesTheFirstDirectoryHoldingTheName) {
    cmntest::TempDirT root;
    const std::string a = root.file("a"), b = root.file("b"), c = root.file("c");
    for (const std::string& d : {a, b, c}) ASSERT_EQ(0, mkdir(d.c_str(), 0700));
    makeProgram(b, "tool");
    makeProgram(c, "tool");
    // The list ends with a null pointer, and the entries borrow the text of the strings above,
    // which must stay alive during the calls. Directory a exists but lacks the tool, so the search
    // has to move on to b and stop there before c.
    const char* dirs[] = {a.c_str(), b.c_str(), c.c_str(), nullptr};
    EXPECT_EQ(b + "/tool", str(PackageUtilC::FindCommand(dirs, s("tool"))));
    // A name found nowhere is returned unchanged, without a directory.
    EXPECT_EQ("other", str(PackageUtilC::FindCommand(dirs, s("other"))));
    const char* none[] = {nullptr};
    EXPECT_EQ("tool", str(PackageUtilC::FindCommand(none, s("tool"))));
}

TEST(PackageUtilTest, CachedCommandLineSearchesOnlyOnce) {
    cmntest::TempDirT root;
    const char* dirs[] = {root.path().c_str(), nullptr};
    StringC cache;
    // The failed search still fills the cache, with the bare name. The empty argument text adds no
    // trailing blank.
    EXPECT_EQ("tool", str(PackageUtilC::CachedCommandLine(cache, dirs, s("tool"), StringC())));
    makeProgram(root.path(), "tool");
    EXPECT_EQ("tool -x", str(PackageUtilC::CachedCommandLine(cache, dirs, s("tool"), s("-x"))))
        << "installed meanwhile, not searched again";
    // An empty cache triggers a new search, which now finds the program.
    StringC fresh;
    EXPECT_EQ(root.path() + "/tool --query",
              str(PackageUtilC::CachedCommandLine(fresh, dirs, s("tool"), s("--query"))));
}

TEST(PackageUtilTest, ToolCommandLinesUseTheInstalledTools) {
    // The cached paths are process-wide: look at them in a child.
    // "/bin" comes first; on a merged /usr it holds the tools too.
    const std::string bin = access("/bin/rpm", X_OK) == 0 ? "/bin" : "/usr/bin";
    cmntest::TempDirT dir;
    // The child answers through its exit code, 0 for a full match and 1 otherwise, since its
    // memory is separate from the parent's.
    cmntest::ChildResultT r = cmntest::runChild(dir.path(), "", [&bin] {
        const bool ok = str(PackageUtilC::RPMCommandLine(s("--query"))) == bin + "/rpm --query" &&
                        str(PackageUtilC::DebCommandLine(StringC())) == bin + "/dpkg-query" &&
                        str(PackageUtilC::DebCommandLine(s("-W"))) == bin + "/dpkg-query -W";
        return ok ? 0 : 1;
    });
    EXPECT_TRUE(r.m_exited);
    EXPECT_EQ(0, r.m_code);
}

// The fixture gives access to the recorded errors through buf() and last(), which the time-out and
// limit tests inspect.
class ExternalCommandTest : public testsupport::ErrBufFixture {};

// The return value says whether the command could be run; the program's own status arrives
// separately in code. The two output streams are captured apart from each other.
TEST_F(ExternalCommandTest, ANonZeroExitIsNoFailure) {
    CommandLineC cmd = command({"/bin/sh", "-c", "echo out; echo err >&2; exit 1"});
    UTF8MemoryStreamC out, err;
    unsigned long code = 0;
    EXPECT_EQ(0, PackageUtilC::ExternalCommand(cmd, code, &out, &err));
    EXPECT_EQ(1u, code);
    EXPECT_EQ("out\n", bytesOf(out));
    EXPECT_EQ("err\n", bytesOf(err));
}

TEST_F(ExternalCommandTest, RunsInTheCLocaleWithoutInput) {
    setenv("LANG", "de_DE.UTF-8", 1);
    // LC_ALL overrides LANG, so replacing LANG alone would still leave the child with the German
    // locale.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    CommandLineC cmd = command({"/usr/bin/env"});
    UTF8MemoryStreamC out;
    unsigned long code = 99;
    ASSERT_EQ(0, PackageUtilC::ExternalCommand(cmd, code, &out, nullptr));
    EXPECT_EQ(0u, code);
    // The leading line feed lets the searches below match a whole line even when the variable is
    // printed first.
    const std::string env = "\n" + bytesOf(out);
    EXPECT_NE(std::string::npos, env.find("\nLANG=C\n")) << env;
    EXPECT_NE(std::string::npos, env.find("\nLC_ALL=C\n")) << env;
    EXPECT_EQ(std::string::npos, env.find("de_DE")) << env;

    // Without arguments cat copies its standard input, so an inherited one would show up as output
    // or keep it waiting.
    CommandLineC cat = command({"/bin/cat"});
    UTF8MemoryStreamC none;
    ASSERT_EQ(0, PackageUtilC::ExternalCommand(cat, code, &none, nullptr));
    EXPECT_EQ(0u, code);
    EXPECT_EQ("", bytesOf(none)) << "standard input is closed";
}

TEST_F(ExternalCommandTest, AMissingProgramFailsAndLeavesTheExitCodeAllOnes) {
    for (const char* program : {"/nonexistent/dpkg-query", "no-such-query-tool"}) {
        CommandLineC cmd = command({program, "-W"});
        unsigned long code = 0;
        EXPECT_EQ(0xE0000002u, PackageUtilC::ExternalCommand(cmd, code, nullptr, nullptr)) << program;
        // All ones cannot be mistaken for a real exit status; code starts at 0, so the call must
        // have written it.
        EXPECT_EQ(static_cast<unsigned long>(-1), code) << program;
    }
}

TEST_F(ExternalCommandTest, ABareNameIsNeverTakenFromTheInheritedPath) {
    cmntest::TempDirT dir;
    makeProgram(dir.path(), "pkgtool-on-path");
    // The script's directory comes first, so an ordinary PATH lookup would run it and capture
    // "found".
    setenv("PATH", (dir.path() + ":/usr/bin:/bin").c_str(), 1);
    CommandLineC planted = command({"pkgtool-on-path"});
    UTF8MemoryStreamC out;
    unsigned long code = 0;
    EXPECT_EQ(0xE0000002u, PackageUtilC::ExternalCommand(planted, code, &out, nullptr));
    EXPECT_EQ("", bytesOf(out));

    CommandLineC trusted = command({"true"});
    EXPECT_EQ(0, PackageUtilC::ExternalCommand(trusted, code, nullptr, nullptr));
    EXPECT_EQ(0u, code) << "a bare name in /usr/bin runs";
}

TEST_F(ExternalCommandTest, AChildThatOutlivesTheTimeOutIsKilledAndReported) {
    const MillisecondsC saved = ProcessC::GetDefaultTimeout();
    ProcessC::SetDefaultTimeout(MillisecondsC(300));
    // Sleeps for 30 seconds against a limit of 300 milliseconds, so the limit is certain to be
    // reached first.
    CommandLineC cmd = command({"/bin/sleep", "30"});
    unsigned long code = 0;
    const ErrorT r = PackageUtilC::ExternalCommand(cmd, code, nullptr, nullptr);
    // Restored before the checks: a failing ASSERT returns from the test at once and would leave
    // the short limit to the tests that follow.
    ProcessC::SetDefaultTimeout(saved);
    EXPECT_EQ(c_errProcessTimedOut, r);
    EXPECT_EQ(static_cast<unsigned long>(-1), code);
    // There must be a record before last() is dereferenced. Its message names the command line, so
    // the stuck program can be identified.
    ASSERT_GE(buf()->count(), 1u);
    EXPECT_EQ(c_errProcessTimedOut, static_cast<uint32_t>(last()->error()));
    EXPECT_NE(std::string::npos, str(last()->message()).find("/bin/sleep 30")) << str(last()->message());
}

TEST_F(ExternalCommandTest, OutputBeyondTheLimitFailsClearly) {
    const U64BitT saved = PackageUtilC::GetOutputLimit();
    // The first command writes 100000 bytes and must fail; the second writes exactly 4096 and must
    // pass, so the limit itself is still allowed.
    PackageUtilC::SetOutputLimit(4096);
    CommandLineC cmd = command({"/usr/bin/head", "-c", "100000", "/dev/zero"});
    UTF8MemoryStreamC out;
    unsigned long code = 0;
    const ErrorT r = PackageUtilC::ExternalCommand(cmd, code, &out, nullptr);
    CommandLineC small = command({"/usr/bin/head", "-c", "4096", "/dev/zero"});
    UTF8MemoryStreamC fits;
    const ErrorT ok = PackageUtilC::ExternalCommand(small, code, &fits, nullptr);
    PackageUtilC::SetOutputLimit(saved);
    EXPECT_EQ(c_errPkgOutputLimit, r);
    // After a failure the stream may hold part of the output, but no more than the limit.
    EXPECT_LE(bytesOf(out).size(), 4096u);
    // Checked after both runs, so it also shows that the output that fits recorded no error.
    ASSERT_EQ(1u, buf()->count()) << "recorded once";
    EXPECT_NE(std::string::npos, str(last()->message()).find("exceeds 4096 bytes"));
    EXPECT_EQ(0, ok);
    EXPECT_EQ(4096u, bytesOf(fits).size());
}

}  // namespace
