#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/tracing/TraceControllerC.h"
#include "common/tracing/tests/TraceTestSupport.h"

namespace {

using trctest::RecordingConsumerC;

class TraceControllerTest : public ::testing::Test {
  protected:
    TraceEnabledT net(const char* name) {
        TraceValuesT* v = nullptr;
        EXPECT_EQ(0, m_ctl.getValues(name, &v));
        return v->net;
    }
    TraceValuesT* values(const char* name) {
        TraceValuesT* v = nullptr;
        EXPECT_EQ(0, m_ctl.getValues(name, &v));
        return v;
    }

    TraceControllerC m_ctl;
    RecordingConsumerC m_consumer;  // slot 0 once registered
};

struct DetailCaseT {
    int detail;
    bool beta;
    bool gamma;
};

TEST_F(TraceControllerTest, DetailBudgetShrinksWithDepth) {
    const DetailCaseT cases[] = {{9, true, true},   {2, true, false},   {1, false, false},
                                 {0, false, false}, {-3, false, false}, {42, true, true}};
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 9));
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "Alpha"));
    (void)net("Alpha/Beta/Gamma");
    for (const DetailCaseT& c : cases) {
        ASSERT_EQ(0, m_ctl.setDetail(&m_consumer, c.detail));
        EXPECT_EQ(1u, net("Alpha")) << c.detail;
        EXPECT_EQ(c.beta ? 1u : 0u, net("Alpha/Beta")) << c.detail;
        EXPECT_EQ(c.gamma ? 1u : 0u, net("Alpha/Beta/Gamma")) << c.detail;
    }
}

TEST_F(TraceControllerTest, ClassesMadeAfterTheSwitchInheritIt) {
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 2));
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "Alpha"));
    EXPECT_EQ(1u, net("Alpha/Beta"));
    EXPECT_EQ(0u, net("Alpha/Beta/Gamma"));
    EXPECT_EQ(0u, net("Other/Beta"));
}

TEST_F(TraceControllerTest, NineLevelsAtDefaultDetailAndNoLimitForIncrementZero) {
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 9));
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "A"));
    EXPECT_EQ(1u, net("A/1/2/3/4/5/6/7/8"));
    EXPECT_EQ(0u, net("A/1/2/3/4/5/6/7/8/9"));
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "Error"));
    EXPECT_EQ(1u, net("0,Error/Occurrence/Warning/107/860/a/b/c/d/e/f/g/h/i/j"));
    EXPECT_EQ(0, values("Error/Occurrence")->detail_incr);
}

TEST_F(TraceControllerTest, DigitPrefixSetsTheIncrementOfMissingAncestors) {
    TraceControlVarC* beta = m_ctl.find("3Alpha/Beta");
    EXPECT_STREQ("Alpha/Beta", beta->trace_class);
    EXPECT_EQ(3, beta->detail_incr);
    ASSERT_NE(nullptr, beta->parent);
    EXPECT_STREQ("Alpha", beta->parent->trace_class);
    EXPECT_EQ(3, beta->parent->detail_incr);
    EXPECT_EQ(nullptr, beta->parent->parent);
    EXPECT_EQ(beta, m_ctl.find("Alpha/Beta"));
    EXPECT_EQ(3, beta->detail_incr);
    EXPECT_EQ(beta, m_ctl.find("3,Alpha/Beta"));
    EXPECT_EQ(1, m_ctl.find("Alpha/Gamma")->detail_incr);
}

TEST_F(TraceControllerTest, ALaterDigitChangesTheIncrementWithoutRecomputing) {
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 2));
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "Alpha"));
    EXPECT_EQ(1u, net("Alpha/Beta"));
    TraceControlVarC* beta = m_ctl.find("5Alpha/Beta");
    EXPECT_EQ(5, beta->detail_incr);
    EXPECT_EQ(1u, beta->net);
    // The next recomputation sees the new increment.
    ASSERT_EQ(0, m_ctl.setDetail(&m_consumer, 2));
    EXPECT_EQ(0u, beta->net);
}

TEST_F(TraceControllerTest, DisabledSubtreeStaysOffUnderAnEnabledParent) {
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 9));
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "Alpha"));
    ASSERT_EQ(0, m_ctl.disable(&m_consumer, "Alpha/Beta"));
    EXPECT_EQ(0u, net("Alpha/Beta/Gamma"));
    EXPECT_EQ(1u, net("Alpha/Delta"));
    ASSERT_EQ(0, m_ctl.inherit(&m_consumer, "Alpha/Beta"));
    EXPECT_EQ(1u, net("Alpha/Beta/Gamma"));
    TraceValuesT* beta = values("Alpha/Beta");
    EXPECT_EQ(0u, beta->self);
    EXPECT_EQ(0u, beta->specified);
}

TEST_F(TraceControllerTest, SwitchingAParentOffSwitchesOffWhatInheritedFromIt) {
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 9));
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "Alpha"));
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "Alpha/Own"));
    EXPECT_EQ(1u, net("Alpha/Beta/Gamma"));
    ASSERT_EQ(0, m_ctl.disable(&m_consumer, "Alpha"));
    EXPECT_EQ(0u, net("Alpha"));
    EXPECT_EQ(0u, net("Alpha/Beta"));
    EXPECT_EQ(0u, net("Alpha/Beta/Gamma"));
    EXPECT_EQ(1u, net("Alpha/Own"));
    ASSERT_EQ(0, m_ctl.inherit(&m_consumer, "Alpha"));
    EXPECT_EQ(0u, net("Alpha/Beta/Gamma"));
}

TEST_F(TraceControllerTest, SiblingsGetTheBudgetRemainingAtTheirParent) {
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 3));
    const char* children[] = {"Root/Mid/A", "Root/Mid/B", "Root/Mid/C"};
    for (const char* c : children) {
        (void)net(c);
        std::string grandchild = std::string(c) + "/Deep";
        (void)net(grandchild.c_str());
    }
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "Root"));
    for (int round = 0; round < 2; ++round) {
        for (const char* c : children) {
            EXPECT_EQ(1u, net(c)) << c;
            std::string grandchild = std::string(c) + "/Deep";
            EXPECT_EQ(0u, net(grandchild.c_str())) << grandchild;
        }
        ASSERT_EQ(0, m_ctl.setDetail(&m_consumer, 3));
    }
}

TEST_F(TraceControllerTest, EachConsumerHasItsOwnBit) {
    RecordingConsumerC second;
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 9));
    ASSERT_EQ(0, m_ctl.registerConsumer(&second, 0, 1));
    ASSERT_EQ(0, m_ctl.enable(&m_consumer, "Alpha"));
    ASSERT_EQ(0, m_ctl.enable(&second, "Alpha"));
    EXPECT_EQ(3u, net("Alpha"));
    EXPECT_EQ(1u, net("Alpha/Beta"));
    ASSERT_EQ(0, m_ctl.disable(&m_consumer, "Alpha"));
    EXPECT_EQ(2u, net("Alpha"));
    EXPECT_EQ(1u, values("Alpha")->specified & 1u);
}

TEST_F(TraceControllerTest, ThirtyTwoSlotsAndReuseClearsTheOldBits) {
    std::vector<std::unique_ptr<RecordingConsumerC>> consumers;
    for (int i = 0; i < 32; ++i) {
        consumers.emplace_back(new RecordingConsumerC);
        ASSERT_EQ(0, m_ctl.registerConsumer(consumers.back().get(), 0, 9)) << i;
    }
    RecordingConsumerC extra;
    EXPECT_EQ(static_cast<ErrorT>(c_errTraceSlotsFull), m_ctl.registerConsumer(&extra, 0, 9));
    ASSERT_EQ(0, m_ctl.enable(consumers[5].get(), "Alpha"));
    ASSERT_EQ(0, m_ctl.enable(consumers[5].get(), "Other/Deep"));
    EXPECT_EQ(1u << 5, net("Alpha/Beta"));
    EXPECT_EQ(1u << 5, net("Other/Deep"));
    ASSERT_EQ(0, m_ctl.unregisterConsumer(consumers[5].get()));
    // The bits stay until the slot is taken again.
    EXPECT_EQ(1u << 5, values("Alpha")->self);
    ASSERT_EQ(0, m_ctl.registerConsumer(&extra, 0, 9));
    ASSERT_EQ(0, m_ctl.enable(&extra, "Fresh"));
    EXPECT_EQ(1u << 5, net("Fresh"));
    const char* old[] = {"Alpha", "Alpha/Beta", "Other/Deep"};
    for (const char* name : old) {
        EXPECT_EQ(0u, values(name)->self) << name;
        EXPECT_EQ(0u, values(name)->specified) << name;
        EXPECT_EQ(0u, net(name)) << name;
    }
}

TEST_F(TraceControllerTest, UnknownConsumersChangeNothing) {
    RecordingConsumerC stranger;
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 9));
    const ErrorT missing = c_errTraceNoConsumer;
    EXPECT_EQ(missing, m_ctl.unregisterConsumer(&stranger));
    EXPECT_EQ(missing, m_ctl.setDetail(&stranger, 3));
    EXPECT_EQ(missing, m_ctl.enable(&stranger, "Alpha"));
    EXPECT_EQ(missing, m_ctl.disable(&stranger, "Alpha"));
    EXPECT_EQ(missing, m_ctl.inherit(&stranger, "Alpha"));
    int count = -1;
    EXPECT_EQ(0, m_ctl.getChildCount("Alpha", &count));
    EXPECT_EQ(0, count);
    EXPECT_TRUE(m_consumer.m_newClasses.empty());  // no class was made
}

TEST_F(TraceControllerTest, Children) {
    (void)net("Alpha/Beta");
    (void)net("2,Alpha/Gamma");
    int count = -1;
    EXPECT_EQ(0, m_ctl.getChildCount("Alpha", &count));
    EXPECT_EQ(2, count);
    EXPECT_EQ(0, m_ctl.getChildCount("4Alpha", &count));
    EXPECT_EQ(2, count);
    EXPECT_EQ(0, m_ctl.getChildCount("Nobody", &count));
    EXPECT_EQ(0, count);
    const char* name = "x";
    EXPECT_EQ(0, m_ctl.getChild("Alpha", 1, &name));
    EXPECT_STREQ("Alpha/Gamma", name);
    const ErrorT none = c_errTraceNoChild;
    EXPECT_EQ(none, m_ctl.getChild("Alpha", 2, &name));
    EXPECT_EQ(nullptr, name);
    EXPECT_EQ(none, m_ctl.getChild("Alpha", -1, &name));
    EXPECT_EQ(none, m_ctl.getChild("Nobody", 0, &name));
    EXPECT_EQ(0, m_ctl.getChildCount("Nobody", &count));
}

TEST_F(TraceControllerTest, GetChildWithoutAnOutPointerIsABrokenInvariant) {
    EXPECT_TRUE(trctest::endsWithAssertion("trace_class != 0", [this]() {
        (void)m_ctl.getChild("Alpha", 0, nullptr);
        return 0;
    }));
}

TEST_F(TraceControllerTest, NewClassesAreAnnouncedWithTheNameAsGiven) {
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 9));
    (void)net("0,Error/Occurrence/Warning");
    (void)net("Error/Occurrence/Info");
    const std::vector<std::string> expected = {
        "0,Error", "0,Error/Occurrence", "0,Error/Occurrence/Warning", "Error/Occurrence/Info"};
    EXPECT_EQ(expected, m_consumer.m_newClasses);
}

TEST_F(TraceControllerTest, SetValuesClampsTheIncrementAndRecomputes) {
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 9));
    TraceValuesT v = {};
    v.self = 1;
    v.specified = 1;
    v.detail_incr = 12;
    v.count = 7;
    v.total = 99;
    ASSERT_EQ(0, m_ctl.setValues("Set/Me", &v));
    TraceValuesT* got = values("Set/Me");
    EXPECT_EQ(1u, got->net);
    EXPECT_EQ(9, got->detail_incr);
    EXPECT_EQ(7, got->count);
    EXPECT_EQ(99, got->total);
    EXPECT_EQ(0, got->last_start);
    EXPECT_EQ(0u, net("Set"));
}

TEST_F(TraceControllerTest, DeliverReachesEnabledConsumersAndDropsFailingOnes) {
    RecordingConsumerC failing;
    failing.m_result = 0xE0000005;
    ASSERT_EQ(0, m_ctl.registerConsumer(&m_consumer, 0, 9));
    ASSERT_EQ(0, m_ctl.registerConsumer(&failing, 0, 9));
    m_ctl.deliver(3u, "Alpha", 2, "n=%d", ArgListC(5));
    m_ctl.deliver(3u, "Alpha", 0, "again", ArgListC());
    m_ctl.deliver(2u, "Alpha", 0, "only two", ArgListC());
    const std::vector<std::string> expected = {"Alpha|2|n=5", "Alpha|0|again"};
    EXPECT_EQ(expected, m_consumer.m_lines);
    EXPECT_EQ(1u, failing.m_lines.size());
    EXPECT_EQ(static_cast<ErrorT>(c_errTraceNoConsumer), m_ctl.unregisterConsumer(&failing));
}

TEST_F(TraceControllerTest, TimerAndTaskValues) {
    TraceTimeT a = -1, b = -1, f = 0;
    ASSERT_EQ(0, m_ctl.getTimer(&a));
    ASSERT_EQ(0, m_ctl.getTimer(&b));
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
    ASSERT_EQ(0, m_ctl.getTimerFrequency(&f));
    EXPECT_EQ(1000000, f);
    const char* name = "x";
    int id = -1;
    EXPECT_EQ(0, m_ctl.programName(&name));
    EXPECT_EQ(nullptr, name);
    EXPECT_EQ(0, m_ctl.taskId(&id));
    EXPECT_EQ(0, id);
    EXPECT_EQ(0, m_ctl.traceDescriptionFile(&name));
    EXPECT_EQ(nullptr, name);
}

}  // namespace
