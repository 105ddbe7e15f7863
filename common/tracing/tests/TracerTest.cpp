#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "common/tracing/TracerC.h"
#include "common/tracing/api/TraceClassC.h"
#include "common/tracing/api/TraceIndenterC.h"
#include "common/tracing/tests/TraceTestSupport.h"

namespace {

using trctest::RecordingConsumerC;

typedef const TraceEnabledT* SwitchP;

// A tracer of its own with a recording consumer in slot 1; nothing is
// enabled for the file consumer in slot 0, so no file is written.
class TracerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(0, m_tracer.registerConsumer(&m_rec, 0, 9)); }
    void TearDown() override { (void)m_tracer.unregisterConsumer(&m_rec); }

    TracerC m_tracer;
    RecordingConsumerC m_rec;
};

bool traceV1(TracerV1I* v1, const char* cls, const TraceEnabledT** sw, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    bool delivered = v1->trace(cls, sw, fmt, ap);
    va_end(ap);
    return delivered;
}

TEST_F(TracerTest, EnabledCachesTheSwitch) {
    SwitchP sw = nullptr;
    EXPECT_EQ(0u, m_tracer.enabled("A/B", &sw));
    ASSERT_NE(nullptr, sw);
    ASSERT_EQ(0, m_tracer.enable(&m_rec, "A"));
    EXPECT_EQ(2u, *sw);
    EXPECT_EQ(2u, m_tracer.enabled("A/B", &sw));
    EXPECT_EQ(2u, m_tracer.enabled("A/B", nullptr));
    SwitchP other = nullptr;
    EXPECT_EQ(2u, m_tracer.enabled("4,A/B", &other));
    EXPECT_EQ(sw, other);
}

TEST_F(TracerTest, TraceDeliversAtTheCurrentIndentation) {
    SwitchP sw = nullptr, off = nullptr;
    ASSERT_EQ(0, m_tracer.enable(&m_rec, "A"));
    EXPECT_TRUE(m_tracer.trace("A", &sw, "x %d", 1));
    EXPECT_TRUE(m_tracer.indent("A", &sw));
    EXPECT_FALSE(m_tracer.indent("Off", &off));
    EXPECT_TRUE(m_tracer.trace("A/Sub", &sw, "y %s", "z"));
    EXPECT_FALSE(m_tracer.trace("Off", &off, "never", ArgListC()));
    m_tracer.outdent();
    m_tracer.outdent();
    EXPECT_TRUE(m_tracer.trace("A", &sw, "w", ArgListC()));
    const std::vector<std::string> expected = {"A|0|x 1", "A/Sub|1|y z", "A|-1|w"};
    EXPECT_EQ(expected, m_rec.m_lines);
}

TEST_F(TracerTest, TraceWithoutASwitchAddressIsABrokenInvariant) {
    EXPECT_TRUE(trctest::endsWithAssertion("enabled_pp != 0", [this]() {
        (void)m_tracer.trace("A", nullptr, "x", ArgListC());
        return 0;
    }));
}

TEST_F(TracerTest, VersionOneTraceReadsItsArgumentsFromTheFormat) {
    SwitchP sw = nullptr;
    ASSERT_EQ(0, m_tracer.enable(&m_rec, "V1"));
    TracerV1I* v1 = &m_tracer;
    EXPECT_TRUE(traceV1(v1, "V1", &sw, "%s=%d, %2$d again", "a", 5));
    EXPECT_EQ(std::vector<std::string>{"V1|0|a=5, 5 again"}, m_rec.m_lines);
    EXPECT_EQ(2u, v1->enabled("V1", &sw));
}

TEST_F(TracerTest, CountersReachEveryConsumer) {
    SwitchP sw = nullptr;
    EXPECT_FALSE(m_tracer.increment("Cnt", &sw, 5));
    EXPECT_FALSE(m_tracer.decrement("Cnt", &sw, 2));
    ASSERT_NE(nullptr, sw);
    long count = 0;
    TraceTimeT total = -1, freq = 0;
    EXPECT_TRUE(m_tracer.getCounters("Cnt", &sw, &count, &total, &freq));
    EXPECT_EQ(3, count);
    EXPECT_EQ(0, total);
    EXPECT_EQ(1000000, freq);
    EXPECT_TRUE(m_tracer.getCounters("Cnt", &sw, nullptr, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"Cnt|0", "Cnt|0"}), m_rec.m_changes);
}

TEST_F(TracerTest, TimersNeedACachedSwitch) {
    SwitchP never = nullptr;
    m_tracer.realTimerEnd("Tm", &never);
    m_tracer.realTimerEnd("Tm", nullptr);
    EXPECT_EQ(nullptr, never);
    EXPECT_TRUE(m_rec.m_changes.empty());

    SwitchP sw = nullptr;
    EXPECT_TRUE(m_tracer.realTimerStart("Tm", &sw));
    ASSERT_NE(nullptr, sw);
    TraceValuesT* v = nullptr;
    ASSERT_EQ(0, m_tracer.getValues("Tm", &v));
    TraceTimeT started = v->last_start;
    m_tracer.realTimerEnd("Tm", &sw);
    EXPECT_EQ(0, v->last_start);
    EXPECT_EQ(started == 0 ? 0u : 1u, m_rec.m_changes.size());
    // A second end without a start changes nothing.
    m_tracer.realTimerEnd("Tm", &sw);
    EXPECT_EQ(started == 0 ? 0u : 1u, m_rec.m_changes.size());
}

TEST_F(TracerTest, RegisterTaskStoresTheNames) {
    EXPECT_EQ(0, m_tracer.registerTask("DadirozurUrorazi", nullptr, "Dadirozur Urorazi"));
    const char* name = nullptr;
    const char* descr = nullptr;
    int id = 0;
    EXPECT_EQ(0, m_tracer.programName(&name));
    EXPECT_EQ(0, m_tracer.traceDescriptionFile(&descr));
    EXPECT_EQ(0, m_tracer.taskId(&id));
    EXPECT_STREQ("DadirozurUrorazi", name);
    EXPECT_STREQ("Dadirozur Urorazi", descr);
    EXPECT_EQ(static_cast<int>(getpid()), id);
    EXPECT_EQ(0, m_tracer.unregisterTask());
    m_tracer.showControlPanel();
    EXPECT_NE(nullptr, m_tracer.getDefaultConsumer());
}

// The exported entry points hand out views of one tracer.
TEST(TracerSingletonTest, EntryPointsShareOneTracer) {
    TracerI* v2 = getTracer(2);
    TracerV1I* v1 = getTracerV1();
    TraceControllerI* ctl = getTraceController(2);
    ASSERT_NE(nullptr, v2);
    EXPECT_EQ(v2, getTracer(2));
    RecordingConsumerC rec;
    ASSERT_EQ(0, ctl->registerConsumer(&rec, 0, 9));
    ASSERT_EQ(0, ctl->enable(&rec, "Views/One"));
    SwitchP sw1 = nullptr, sw2 = nullptr;
    TraceEnabledT bits = v2->enabled("Views/One", &sw2);
    EXPECT_NE(0u, bits);
    EXPECT_EQ(bits, v1->enabled("Views/One", &sw1));
    EXPECT_EQ(sw1, sw2);

    static TraceClassC s_views = {nullptr, "Views/One"};
    static TraceClassC s_quiet = {nullptr, "Views/Two/Quiet"};
    ASSERT_EQ(0, ctl->disable(&rec, "Views/Two"));
    EXPECT_TRUE(s_views());
    EXPECT_EQ(sw2, s_views.enabled_p);
    EXPECT_FALSE(s_quiet());
    EXPECT_FALSE(s_quiet("not %s", "shown"));
    {
        TraceIndenterC indenter(s_views);
        EXPECT_TRUE(indenter.indented);
        EXPECT_TRUE(s_views("line %d", 3));
        TraceIndenterC quiet(s_quiet);
        EXPECT_FALSE(quiet.indented);
    }
    EXPECT_TRUE(s_views("after", ArgListC()));
    ASSERT_EQ(0, ctl->unregisterConsumer(&rec));
    ASSERT_EQ(2u, rec.m_lines.size());
    EXPECT_EQ(rec.m_lines[0].substr(rec.m_lines[0].size() - 6), "line 3");
    // The indentation level of the line inside the scope is one above the one after it.
    auto level = [](const std::string& l) {
        size_t a = l.find('|');
        return std::stoi(l.substr(a + 1, l.find('|', a + 1) - a - 1));
    };
    EXPECT_EQ(level(rec.m_lines[0]), level(rec.m_lines[1]) + 1);
}

TEST(TracerSingletonTest, UnknownVersionsAreBrokenInvariants) {
    EXPECT_TRUE(trctest::endsWithAssertion("Tracer version not supported", []() {
        (void)getTracer(3);
        return 0;
    }));
    EXPECT_TRUE(trctest::endsWithAssertion("Trace Controller version not supported", []() {
        (void)getTraceController(1);
        return 0;
    }));
    // A process that goes on gets the version-2 tracer.
    EXPECT_EQ(0, trctest::childExitCode("ASSERT_CONTINUE",
                                        []() { return getTracer(7) == getTracer(2) ? 0 : 3; }));
}

}  // namespace
