#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include "common/testsupport/Regex.h"
#include <string>
#include <thread>
#include <vector>

#include "common/tracing/TraceConsumerFileC.h"
#include "common/tracing/TracerC.h"
#include "common/tracing/tests/TraceTestSupport.h"

namespace {

using trctest::lines;
using trctest::readFile;
using trctest::RecordingConsumerC;
using trctest::TempDirT;
using trctest::writeFile;

typedef const TraceEnabledT* SwitchP;

std::string localDate() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char buf[16];
    strftime(buf, sizeof buf, "%Y%m%d", &local);
    return buf;
}

bool writeProfile(const std::string& path, const std::string& text) {
    return writeFile(path, text) && chmod(path.c_str(), 0600) == 0;
}

class TraceFileTest : public ::testing::Test {
  protected:
    TraceConsumerFileC* file() { return m_tracer.fileConsumer(); }
    bool trace(const char* cls, const char* fmt, ArgListC args = ArgListC()) {
        SwitchP sw = nullptr;
        return m_tracer.trace(cls, &sw, fmt, args);
    }
    TraceEnabledT fileBit(const char* cls) { return m_tracer.enabled(cls, nullptr) & 1u; }
    void usePattern(const std::string& name) { ASSERT_EQ(0, file()->setFilePattern(name.c_str())); }

    TempDirT m_dir;
    TracerC m_tracer;
};

// The profile switches classes (with a detail budget, a disabled subtree and
// wildcards), sets the prefixes and chooses the file; the file appears under
// its pattern with one prefixed line per delivered trace.
TEST_F(TraceFileTest, ProfileSwitchesClassesAndNamesTheFile) {
    const std::string profile = m_dir.file("sxtrack.trace");
    (void)m_tracer.enabled("Early/Keys", nullptr);
    ASSERT_TRUE(writeProfile(profile,
                             "# trace profile\n"
                             "+Configuring          # the configuration tree\n"
                             "  -Configuring/Registry/Values\n"
                             "*Keys\n"
                             "*/Opened\n"
                             "Network/Socket\n"
                             "\n"
                             "   # only a comment\n"
                             "max_detail = 3\n"
                             "filename = " +
                                 m_dir.path() +
                                 "/run_%p_%d.trc\n"
                                 "show_process = yes\n"
                                 "SHOW_THREADS = 1\n"
                                 "show_class=t\n"
                                 "bogus_setting = 1\n"
                                 "flush_freq = 0\n"));
    const std::string before = localDate();
    ASSERT_EQ(0, m_tracer.registerTask("DadirozurUrorazi", profile.c_str(), "Dadirozur Urorazi"));

    struct ExpectT {
        const char* cls;
        bool on;
    };
    const ExpectT expected[] = {
        {"Configuring", true},
        {"Configuring/Registry", true},
        {"Configuring/Registry/Keys", true},           // last level within detail 3
        {"Configuring/Registry/Other/Deeper", false},  // beyond the budget
        {"Configuring/Registry/Keys/Open", true},      // wildcard Keys
        {"Configuring/Registry/KeysX/Open", false},    // not a whole component
        {"Configuring/Registry/Values", false},
        {"Configuring/Registry/Values/Get", false},
        {"Other/Keys", true},
        {"Other/Keys/Child/Grand/Great", true},  // every class with the component
        {"Deep/x/Opened/y/z/w", true},
        {"Deep/x/Opened/y", true},
        {"Deep/x/Open/y", false},
        {"Deep/x", false},
        {"Early/Keys", false},  // made before the wildcard was read
        {"Network/Socket", true},
        {"Network", false},
    };
    for (const ExpectT& e : expected) {
        EXPECT_EQ(e.on ? 1u : 0u, fileBit(e.cls)) << e.cls;
    }
    std::vector<std::string> delivered;
    for (const ExpectT& e : expected) {
        if (trace(e.cls, "line of %s", e.cls)) {
            delivered.push_back(e.cls);
        }
    }
    std::string name = m_dir.path() + "/run_" + std::to_string(getpid()) + "_" + before + ".trc";
    if (access(name.c_str(), F_OK) != 0) {
        name = m_dir.path() + "/run_" + std::to_string(getpid()) + "_" + localDate() + ".trc";
    }
    struct stat st;
    ASSERT_EQ(0, stat(name.c_str(), &st)) << name;
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // flush_freq 0: every line is on disk while the file is still open.
    std::vector<std::string> got = lines(readFile(name));
    ASSERT_EQ(delivered.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        std::regex line("pid " + std::to_string(getpid()) + ", thread 0x[0-9a-f]+ \\(" +
                        delivered[i] + "\\): line of " + delivered[i]);
        EXPECT_TRUE(std::regex_match(got[i], line)) << got[i];
    }
}

TEST_F(TraceFileTest, ProfileLinesAreReadWhole) {
    RecordingConsumerC rec;
    ASSERT_EQ(0, m_tracer.registerConsumer(&rec, 0, 9));
    const std::string longName = std::string(300, 'A') + "/Tail";
    const std::string profile = m_dir.file("long.trace");
    ASSERT_TRUE(writeProfile(profile, "+" + longName + "\n+Short"));
    ASSERT_EQ(0, file()->loadProfile(profile.c_str()));
    const std::vector<std::string> made = {std::string(300, 'A'), longName, "Short"};
    EXPECT_EQ(made, rec.m_newClasses);
    EXPECT_EQ(1u, fileBit(longName.c_str()));
    EXPECT_EQ(1u, fileBit("Short"));
    (void)m_tracer.unregisterConsumer(&rec);
}

TEST_F(TraceFileTest, MinusThenSpaceDisablesANameStartingWithTheSpace) {
    const std::string profile = m_dir.file("space.trace");
    ASSERT_TRUE(writeProfile(profile, "+ Name\n- Name\n+Name\n"));
    ASSERT_EQ(0, file()->loadProfile(profile.c_str()));
    TraceValuesT* spaced = nullptr;
    TraceValuesT* plain = nullptr;
    ASSERT_EQ(0, m_tracer.getValues(" Name", &spaced));
    ASSERT_EQ(0, m_tracer.getValues("Name", &plain));
    EXPECT_EQ(0u, spaced->self & 1u);
    EXPECT_EQ(1u, spaced->specified & 1u);
    EXPECT_EQ(1u, plain->net & 1u);
}

TEST_F(TraceFileTest, ProfilesThatOthersControlAreNotRead) {
    const std::string profile = m_dir.file("open.trace");
    ASSERT_TRUE(writeProfile(profile, "+Shared\nfilename=/tmp/elsewhere.trc\n"));
    ASSERT_EQ(0, chmod(profile.c_str(), 0666));
    EXPECT_EQ(static_cast<ErrorT>(0xE000000Du), file()->loadProfile(profile.c_str()));
    EXPECT_EQ(0u, fileBit("Shared"));
    EXPECT_EQ(static_cast<ErrorT>(0xE0000002u),
              file()->loadProfile(m_dir.file("missing.trace").c_str()));
    ASSERT_EQ(0, mkdir(m_dir.file("dir.trace").c_str(), 0700));
    EXPECT_EQ(static_cast<ErrorT>(0xE000000Du),
              file()->loadProfile(m_dir.file("dir.trace").c_str()));
    // registerTask goes on and applies the detail budget.
    EXPECT_EQ(0, m_tracer.registerTask("p", profile.c_str(), nullptr));
    if (geteuid() == 0) {
        ASSERT_EQ(0, chmod(profile.c_str(), 0600));
        ASSERT_EQ(0, chown(profile.c_str(), 1, 1));
        EXPECT_EQ(static_cast<ErrorT>(0xE000000Du), file()->loadProfile(profile.c_str()));
        EXPECT_EQ(0u, fileBit("Shared"));
    }
}

struct SettingCaseT {
    const char* key;
    const char* value;
    ErrorT result;
    const char* line;  // regular expression of the line "hello" of class Cls
};

TEST(TraceFileSettingsTest, SettingsChooseThePrefix) {
    const SettingCaseT cases[] = {
        {"show_class", "yes", 0, "\\(Cls\\): hello"},
        {"SHOW_CLASS", "1", 0, "\\(Cls\\): hello"},
        {"show_class", "0", 0, "hello"},
        {"show_class", "maybe", 0, "hello"},
        {"show_threads", "Y", 0, "thread 0x[0-9a-f]+: hello"},
        {"show_process", "true", 0, "pid [0-9]+: hello"},
        {"timestamp", "t", 0, "[0-9]+\\.[0-9]{4}: hello"},
        {"timedeltas", "y", 0, "\\+[0-9]+\\.[0-9]{4}: hello"},
        {"timeofday", "yes", 0, "[0-9]{8}T[0-9]{10}Z: hello"},
        {"timeofday", "no", 0, "hello"},
        {"no_such_setting", "1", static_cast<ErrorT>(c_errTraceUnknownSetting), "hello"},
    };
    for (const SettingCaseT& c : cases) {
        TempDirT dir;
        TracerC tracer;
        TraceConsumerFileC* file = tracer.fileConsumer();
        ASSERT_EQ(0, file->setFilePattern(dir.file("t.trc").c_str()));
        EXPECT_EQ(c.result, file->setAttr(c.key, c.value)) << c.key;
        ASSERT_EQ(0, file->message("Cls", 0, "hello", ArgListC()));
        std::string got = readFile(dir.file("t.trc"));
        EXPECT_TRUE(std::regex_match(got, std::regex(std::string(c.line) + "\n")))
            << c.key << "=" << c.value << ": " << got;
    }
}

TEST(TraceFileSettingsTest, CombinedPrefixes) {
    struct ComboT {
        std::vector<const char*> keys;
        const char* line;
    };
    const ComboT cases[] = {
        {{"timestamp", "show_threads"}, "[0-9]+\\.[0-9]{4}, thread 0x[0-9a-f]+: hello"},
        {{"timestamp", "timedeltas"}, "[0-9]+\\.[0-9]{4} \\(\\+[0-9]+\\.[0-9]{4}\\): hello"},
        {{"timeofday", "timedeltas", "show_process", "show_class"},
         "[0-9]{8}T[0-9]{10}Z \\(\\+[0-9]+\\.[0-9]{4}\\), pid [0-9]+ \\(Cls\\): hello"},
        {{"show_process", "show_threads"}, "pid [0-9]+, thread 0x[0-9a-f]+: hello"},
    };
    for (const ComboT& c : cases) {
        TempDirT dir;
        TracerC tracer;
        TraceConsumerFileC* file = tracer.fileConsumer();
        ASSERT_EQ(0, file->setFilePattern(dir.file("t.trc").c_str()));
        for (const char* key : c.keys) {
            ASSERT_EQ(0, file->setAttr(key, "yes"));
        }
        ASSERT_EQ(0, file->message("Cls", 0, "hello", ArgListC()));
        std::string got = readFile(dir.file("t.trc"));
        EXPECT_TRUE(std::regex_match(got, std::regex(std::string(c.line) + "\n"))) << got;
    }
}

TEST_F(TraceFileTest, IndentationWrapsAtMaxIndent) {
    usePattern(m_dir.file("indent.trc"));
    ASSERT_EQ(0, file()->setMaxIndent(4));
    const int levels[] = {6, 4, 1, -1};
    for (int level : levels) {
        ASSERT_EQ(0, file()->message("Cls", level, "x", ArgListC()));
    }
    ASSERT_EQ(0, file()->setMaxIndent(0));
    ASSERT_EQ(0, file()->message("Cls", 6, "x", ArgListC()));
    const std::vector<std::string> expected = {"  x", "x", " x", "x", "      x"};
    EXPECT_EQ(expected, lines(readFile(m_dir.file("indent.trc"))));
}

TEST_F(TraceFileTest, FlushFrequency) {
    const std::string name = m_dir.file("flush.trc");
    usePattern(name);
    ASSERT_EQ(0, file()->setFlushFreq(3));
    ASSERT_EQ(0, file()->message("Cls", 0, "one", ArgListC()));
    ASSERT_EQ(0, file()->message("Cls", 0, "two", ArgListC()));
    EXPECT_EQ("", readFile(name));
    ASSERT_EQ(0, file()->message("Cls", 0, "three", ArgListC()));
    EXPECT_EQ("one\ntwo\nthree\n", readFile(name));
}

TEST_F(TraceFileTest, PasswordsInUrlsAreMasked) {
    usePattern(m_dir.file("mask.trc"));
    ASSERT_EQ(0, file()->message("Cls", 0, "GET %s done",
                                 ArgListC("https://bob:pa@ss@example.org/x?to=a@b")));
    EXPECT_EQ("GET https://bob:****@example.org/x?to=a@b done\n", readFile(m_dir.file("mask.trc")));
}

TEST_F(TraceFileTest, CounterAndTimerLines) {
    usePattern(m_dir.file("values.trc"));
    SwitchP sw = nullptr;
    EXPECT_FALSE(m_tracer.increment("Cnt", &sw, 5));  // lines are off by default
    ASSERT_EQ(0, file()->enableCounters(true));
    EXPECT_FALSE(m_tracer.increment("Cnt", &sw, 2));
    TraceValuesT timer = {};
    timer.count = 2;
    timer.total = 1500042;
    ASSERT_EQ(0, m_tracer.setValues("Tm", &timer));
    ASSERT_EQ(0, file()->valueChange("Tm", 0));  // timer lines still off
    ASSERT_EQ(0, file()->enableRealTimers(true));
    ASSERT_EQ(0, file()->valueChange("Tm", 1));
    const std::vector<std::string> expected = {"counter Cnt now 7",
                                               " timer Tm interval 2, total 1.500042"};
    EXPECT_EQ(expected, lines(readFile(m_dir.file("values.trc"))));
}

TEST_F(TraceFileTest, ExclusivePatternsTryNumberedNames) {
    ASSERT_TRUE(writeFile(m_dir.file("t.trc"), "taken\n"));
    ASSERT_TRUE(writeFile(m_dir.file("t_1.trc"), "taken\n"));
    usePattern(m_dir.path() + "/t%_u.trc");
    ASSERT_EQ(0, file()->message("Cls", 0, "new", ArgListC()));
    EXPECT_EQ("taken\n", readFile(m_dir.file("t.trc")));
    EXPECT_EQ("taken\n", readFile(m_dir.file("t_1.trc")));
    EXPECT_EQ("new\n", readFile(m_dir.file("t_2.trc")));
    struct stat st;
    ASSERT_EQ(0, stat(m_dir.file("t_2.trc").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(TraceFileTest, AnExistingFileIsAppendedTo) {
    const std::string name = m_dir.file("app.trc");
    ASSERT_TRUE(writeFile(name, "old\n"));
    ASSERT_EQ(0, chmod(name.c_str(), 0600));
    usePattern(name);
    ASSERT_EQ(0, file()->message("Cls", 0, "new", ArgListC()));
    EXPECT_EQ("old\nnew\n", readFile(name));
    // A new pattern closes the file; the next line opens the new one.
    usePattern(m_dir.file("next.trc"));
    ASSERT_EQ(0, file()->message("Cls", 0, "other", ArgListC()));
    EXPECT_EQ("old\nnew\n", readFile(name));
    EXPECT_EQ("other\n", readFile(m_dir.file("next.trc")));
}

// The files of m_dir named p_Stem + "_" + six characters + ".trc".
std::vector<std::string> uniqueNames(const std::string& p_Dir, const std::string& p_Stem) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(p_Dir)) {
        const std::string name = e.path().filename().string();
        if (name.size() == p_Stem.size() + 11 && name.compare(0, p_Stem.size() + 1, p_Stem + "_") == 0 &&
            name.compare(name.size() - 4, 4, ".trc") == 0) {
            found.push_back(e.path().string());
        }
    }
    return found;
}

// A name prepared by someone else is never written: not through a symbolic
// link, not into a FIFO, a second name of another file or another user's
// file. The retry takes a new name
// with a random part beside it (a pattern without %u gives the same name
// again). After 100 failed attempts the line fails and the controller drops
// the consumer.
TEST_F(TraceFileTest, PreparedNamesAreRefused) {
    ASSERT_EQ(0, symlink(m_dir.file("target").c_str(), m_dir.file("link.trc").c_str()));
    ASSERT_EQ(0, mkfifo(m_dir.file("fifo.trc").c_str(), 0600));
    ASSERT_TRUE(writeFile(m_dir.file("victim"), "keep"));
    ASSERT_EQ(0, link(m_dir.file("victim").c_str(), m_dir.file("second.trc").c_str()));
    std::vector<std::string> stems = {"link", "fifo", "second"};
    if (geteuid() == 0) {
        const std::string foreign = m_dir.file("foreign.trc");
        ASSERT_TRUE(writeFile(foreign, "theirs"));
        ASSERT_EQ(0, chown(foreign.c_str(), 1, 1));
        stems.push_back("foreign");
    }
    for (const std::string& stem : stems) {
        usePattern(m_dir.file(stem + ".trc"));
        EXPECT_EQ(0, file()->message("Cls", 0, "x", ArgListC())) << stem;
        usePattern(m_dir.file("closed.trc"));
        const std::vector<std::string> written = uniqueNames(m_dir.path(), stem);
        ASSERT_EQ(1u, written.size()) << stem;
        EXPECT_EQ("x\n", readFile(written[0])) << stem;
        struct stat st;
        ASSERT_EQ(0, stat(written[0].c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 0777);
    }
    EXPECT_NE(0, access(m_dir.file("target").c_str(), F_OK));
    EXPECT_EQ("keep", readFile(m_dir.file("victim")));
    if (geteuid() == 0) {
        EXPECT_EQ("theirs", readFile(m_dir.file("foreign.trc")));
    }

    usePattern(m_dir.file("none/x.trc"));
    EXPECT_EQ(static_cast<ErrorT>(0xE0000002u), file()->message("Cls", 0, "x", ArgListC()));
    ASSERT_EQ(0, m_tracer.enable(file(), "Cls"));
    EXPECT_TRUE(trace("Cls", "dropped"));
    EXPECT_EQ(static_cast<ErrorT>(c_errTraceNoConsumer), m_tracer.setDetail(file(), 9));
}

TEST_F(TraceFileTest, DefaultPatternNamesTheFileByProcessAndTime) {
    auto nameAt = [](time_t t) {
        struct tm local;
        localtime_r(&t, &local);
        char buf[64];
        snprintf(buf, sizeof buf, "/tmp/%ld%02d%02d%02d.trc", static_cast<long>(getpid()),
                 local.tm_hour, local.tm_min, local.tm_sec);
        return std::string(buf);
    };
    time_t before = time(nullptr);
    ASSERT_EQ(0, file()->message("Cls", 0, "first", ArgListC()));
    time_t after = time(nullptr);
    std::string found;
    for (time_t t = before; t <= after && found.empty(); ++t) {
        if (access(nameAt(t).c_str(), F_OK) == 0) {
            found = nameAt(t);
        }
    }
    ASSERT_FALSE(found.empty());
    ASSERT_EQ(0, file()->setFilePattern(m_dir.file("closed.trc").c_str()));
    EXPECT_EQ("first\n", readFile(found));
    unlink(found.c_str());
}

// Writes one line past a file-size limit of 8 bytes; 0 when the failure
// came back as EFBIG.
int writePastTheLimit(const std::string& name) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = 8;
    limit.rlim_max = 8;
    setrlimit(RLIMIT_FSIZE, &limit);
    TracerC tracer;
    TraceConsumerFileC* f = tracer.fileConsumer();
    (void)f->setFilePattern(name.c_str());
    ErrorT err = f->message("Cls", 0, "%s", ArgListC(std::string(64, 'x').c_str()));
    return err == static_cast<ErrorT>(0xE000001Bu) ? 0 : 1;
}

// A write the file system refuses is returned, not lost silently.
TEST_F(TraceFileTest, WriteErrorsAreReturned) {
    const std::string name = m_dir.file("full.trc");
    EXPECT_EQ(0, trctest::childExitCode("", [&name]() { return writePastTheLimit(name); }));
}

}  // namespace

namespace {

// Lines of several threads share the file and are written whole, one at a
// time, under the controller's latch.
TEST_F(TraceFileTest, LinesOfSeveralThreadsStayWhole) {
    const std::string name = m_dir.file("threads.trc");
    usePattern(name);
    ASSERT_EQ(0, file()->setAttr("show_threads", "yes"));
    ASSERT_EQ(0, m_tracer.enable(file(), "Threads"));
    constexpr int c_threads = 4;
    constexpr int c_lines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t) {
        threads.emplace_back([this, t]() {
            SwitchP sw = nullptr;
            for (int i = 0; i < c_lines; ++i) {
                ArgListC args;
                args << t << i << std::string(40, static_cast<char>('a' + t)).c_str();
                m_tracer.trace("Threads/Worker", &sw, "worker %d line %d %s", args);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::vector<std::string> got = lines(readFile(name));
    ASSERT_EQ(static_cast<size_t>(c_threads * c_lines), got.size());
    std::regex line("thread 0x[0-9a-f]+: worker ([0-3]) line [0-9]+ ([a-d])\\2{39}");
    std::smatch m;
    for (const std::string& l : got) {
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        EXPECT_EQ(m[1].str()[0] - '0', m[2].str()[0] - 'a') << l;
    }
}

}  // namespace
