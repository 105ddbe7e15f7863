// Every recorded, reported and rolled-back error reaches the tracer under
// "0,Error/<kind>/<severity>/<set>/<number>".
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/Error.h"
#include "common/error/tests/ErrTestSupport.h"
#include "common/error/tests/tools/CatalogWriter.h"
#include "common/tracing/api/TraceControllerI.h"

using errtest::record;
using errtest::str;

namespace {

typedef std::pair<std::string, std::string> LineT;  // class, formatted text

class CaptureC : public TraceConsumerI {
public:
    ErrorT message(const char* trace_class, int indent, const char* fmt,
                   ArgListC arglist) override {
        (void)indent;
        m_lines.emplace_back(trace_class, str(StringC::format(StringC(fmt, "utf8"), arglist)));
        return 0;
    }
    ErrorT valueChange(const char*, int) override { return 0; }
    ErrorT newClass(const char*) override { return 0; }

    std::vector<LineT> m_lines;
};

class ErrTraceTest : public errtest::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        ASSERT_EQ(controller()->registerConsumer(&m_capture, 0, 9), 0);
        ASSERT_EQ(controller()->enable(&m_capture, "Error"), 0);
    }
    void TearDown() override {
        controller()->unregisterConsumer(&m_capture);
        ErrSetCat("");
        ErrBufFixture::TearDown();
    }
    static TraceControllerI* controller() { return getTraceController(2); }
    std::vector<LineT>& lines() { return m_capture.m_lines; }

    CaptureC m_capture;
};

TEST_F(ErrTraceTest, OccurrenceNamesKindSeveritySetAndNumber) {
    Error(0xE06B035C, "{w} Upload library not found");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].first, "0,Error/Occurrence/Warning/107/860");
    EXPECT_EQ(lines()[0].second, "Warning Occurrence (s107m860): Upload library not found");
}

TEST_F(ErrTraceTest, RecordPartsAreNamed) {
    const std::string text = record({"", "f", "Disk %1$s full", "No space", "Free some"});
    Error(0xE0CB0010, text.c_str(), ArgList << "/var");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].first, "0,Error/Occurrence/Fatal/203/16");
    EXPECT_EQ(lines()[0].second,
              "Fatal Occurrence (s203m16): Problem: Disk /var full, Reason: No space, "
              "Solution: Free some");
}

TEST_F(ErrTraceTest, UnrecordedErrorsAreNotTraced) {
    Error(0xE06B035C, "{#} nothing");
    EXPECT_TRUE(lines().empty());
}

TEST_F(ErrTraceTest, RollbackTracesRecoveryNewestFirst) {
    ErrSequenceT mark = ErrorCheckpoint();
    Error(0xE0010001, "{i} one");
    Error(0xE0010002, "{m} two");
    lines().clear();
    ErrorRollback(mark);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0], LineT("0,Error/Recovery/Monitor/1/2", "Monitor Recovery (s1m2): two"));
    EXPECT_EQ(lines()[1], LineT("0,Error/Recovery/Information/1/1",
                                "Information Recovery (s1m1): one"));
}

TEST_F(ErrTraceTest, ResetAndCoalesceTraceReportsOldestFirst) {
    const std::string parts = record({"", "e", "P", "R"});
    Error(0xE0010001, parts.c_str());
    Error(0xE0010002, "{w} plain");
    lines().clear();
    buf()->reset();
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0], LineT("0,Error/Report/Error/1/1", "Error Report (s1m1): Problem: P"));
    EXPECT_EQ(lines()[1], LineT("0,Error/Report/Warning/1/2", "Warning Report (s1m2): plain"));
    Error(0x80000006, "{i} bad argument");
    lines().clear();
    ErrSevT worst;
    buf()->coalesce(worst);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], LineT("0,Error/Report/Information/0/6",
                                "Information Report (s0m6): bad argument"));
}

TEST_F(ErrTraceTest, DisabledKindIsLeftOut) {
    ASSERT_EQ(controller()->disable(&m_capture, "Error/Occurrence"), 0);
    Error(0xE0010001, "one");
    EXPECT_TRUE(lines().empty());
    buf()->reset();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].first, "0,Error/Report/Error/1/1");
    controller()->inherit(&m_capture, "Error/Occurrence");
}

TEST_F(ErrTraceTest, CatalogueOpenAndFetchAreTraced) {
    cmntest::TempDirT dir;
    std::string path = dir.file("p.cat");
    ASSERT_TRUE(errtest::writeCatalog(path, {{107, 860, "Catalogued"}}));
    ErrSetCat(path.c_str());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].second, "Setting process message catalog to " + path);
    lines().clear();
    EXPECT_EQ(str(getL10NMessage(0xE06B035C, "Default")), "Catalogued");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], LineT("Error/Catalog/Fetch", "Message s107m860 from process catalog: Catalogued"));
}

}  // namespace
