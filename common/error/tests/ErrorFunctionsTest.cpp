// The Error family and checkpoints on the calling thread's buffer.
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error/api/Error.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/error/tests/ErrTestSupport.h"
#include "common/error/tests/tools/CatalogWriter.h"

using errtest::record;
using errtest::str;

namespace {

class ErrorTest : public errtest::ErrBufFixture {};

ErrorT errorVA(ErrorT err, const char* def_str, ...) {
    va_list ap;
    va_start(ap, def_str);
    ErrorT result = ErrorVA(err, def_str, ap);
    va_end(ap);
    return result;
}

StringC errorStringVA(ErrSevT& sev, ErrorT err, const char* def_str, ...) {
    va_list ap;
    va_start(ap, def_str);
    StringC result = ErrorStringVA(sev, err, def_str, ap);
    va_end(ap);
    return result;
}

TEST_F(ErrorTest, PlainTextRecordsOneError) {
    EXPECT_EQ(Error(0xE06B035C, "Upload library not found"), 0xE06B035C);
    ASSERT_EQ(buf()->count(), 1u);
    const ErrEntryI* e = last();
    EXPECT_EQ(e->error(), 0xE06B035C);
    EXPECT_EQ(e->severity(), ERR_SEV_ERROR);
    EXPECT_EQ(str(e->problem()), "Upload library not found");
    EXPECT_EQ(str(e->reason()), "");
    EXPECT_EQ(str(e->solution()), "");
}

// A name or a peer's line in an entry cannot break its lines or steer a
// terminal: its control characters are escaped in each part, and only the
// message joins the parts with line feeds.
TEST_F(ErrorTest, ControlCharactersOfTheArgumentsAreEscaped) {
    const std::string text = record({"", "e", "Cannot open '%1$s'", "The server said '%2$s'"});
    Error(0xE0CB0001, text.c_str(), ArgList << "a\n[fake] line" << "200 OK\x1b[2J\r");
    const ErrEntryI* e = last();
    EXPECT_EQ(str(e->problem()), "Cannot open 'a\\n[fake] line'");
    EXPECT_EQ(str(e->reason()), "The server said '200 OK\\x1b[2J\\r'");
    EXPECT_EQ(str(e->message()), "Cannot open 'a\\n[fake] line'\nThe server said '200 OK\\x1b[2J\\r'");
}

TEST_F(ErrorTest, SeverityNoneIsNotRecorded) {
    const std::string quiet = record({"", "#", "Nothing to see"});
    EXPECT_EQ(Error(0xE06B035C, quiet.c_str()), 0xE06B035C);
    EXPECT_EQ(Error(0xE06B035D, "{#} hidden", ArgList << 1), 0xE06B035D);
    EXPECT_EQ(errorVA(0xE06B035E, "{#} hidden %d", 3), 0xE06B035E);
    EXPECT_EQ(buf()->count(), 0u);
}

TEST_F(ErrorTest, RecordsSeverityAndParts) {
    const std::string text = record({"", "w", "Cannot open %1$s", "Reason %2$d", "Retry"});
    Error(0xE0CB0001, text.c_str(), ArgList << "a.ini" << 5);
    const ErrEntryI* e = last();
    EXPECT_EQ(e->severity(), ERR_SEV_WARN);
    EXPECT_EQ(str(e->problem()), "Cannot open a.ini");
    EXPECT_EQ(str(e->reason()), "Reason 5");
    EXPECT_EQ(str(e->solution()), "Retry");
    EXPECT_EQ(str(e->message()), "Cannot open a.ini\nReason 5\nRetry");
}

TEST_F(ErrorTest, WithoutArgumentsTheTextStaysUnformatted) {
    Error(0xE0CB0002, "Value %1$s kept");
    EXPECT_EQ(str(last()->problem()), "Value %1$s kept");
}

TEST_F(ErrorTest, VariableArgumentsAreTypedByTheDefaultText) {
    errorVA(0xE0CB0003, "{i} %2$d files in %1$s", "/tmp", 12);
    EXPECT_EQ(last()->severity(), ERR_SEV_INFO);
    EXPECT_EQ(str(last()->problem()), "12 files in /tmp");
}

TEST_F(ErrorTest, NullDefaultTextGivesEmptyError) {
    Error(0xE0CB0004, nullptr);
    errorVA(0xE0CB0005, nullptr);
    ASSERT_EQ(buf()->count(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(buf()->get(i)->severity(), ERR_SEV_ERROR);
        EXPECT_EQ(str(buf()->get(i)->message()), "");
    }
}

TEST_F(ErrorTest, SystemErrorsTakeTheSystemText) {
    // The default text's words and severity are not used for set 0.
    Error(errnoResult(2), "{w} Some other words");
    const ErrEntryI* e = last();
    EXPECT_EQ(e->error(), 0xE0000002);
    EXPECT_EQ(e->severity(), ERR_SEV_ERROR);
    EXPECT_EQ(str(e->problem()), strerror(2));
}

TEST_F(ErrorTest, UncataloguedCodesTakeTheDefaultText) {
    Error(c_errBadArgument, "{w} Null argument");
    EXPECT_EQ(last()->severity(), ERR_SEV_WARN);
    EXPECT_EQ(str(last()->problem()), "Null argument");
}

TEST_F(ErrorTest, StringsAndMessagesRecordNothing) {
    ErrSevT sev = ERR_SEV_NONE;
    EXPECT_EQ(str(ErrorString(sev, 0xE0CB0006, "{w} Left %1$d")), "Left %1$d");
    EXPECT_EQ(sev, ERR_SEV_WARN);
    EXPECT_EQ(str(ErrorString(sev, 0xE0CB0006, "{i} Left %1$d", ArgList << 3)), "Left 3");
    EXPECT_EQ(sev, ERR_SEV_INFO);
    EXPECT_EQ(str(errorStringVA(sev, 0xE0CB0006, "{m} Left %d of %s", 4, "six")), "Left 4 of six");
    EXPECT_EQ(sev, ERR_SEV_MONITOR);
    EXPECT_EQ(str(errorStringVA(sev, 0xE0CB0006, nullptr)), "");
    EXPECT_EQ(str(getL10NMessage(0xE0CB0006, "{w} Gone")), "Gone");
    EXPECT_EQ(str(getL10NMessage(0xE0CB0006, "{w} Gone %1$s", ArgList << "now")), "Gone now");
    EXPECT_EQ(buf()->count(), 0u);
}

TEST_F(ErrorTest, CheckpointAndRollbackFunctions) {
    Error(1, "kept");
    ErrSequenceT mark = ErrorCheckpoint();
    EXPECT_EQ(mark, buf()->checkpoint());
    Error(2, "dropped");
    Error(3, "dropped too");
    ErrorRollback(mark);
    ASSERT_EQ(buf()->count(), 1u);
    EXPECT_EQ(str(last()->problem()), "kept");
}

TEST_F(ErrorTest, ErrorCheckpointRollsBackOnlyWhenAsked) {
    {
        ErrorCheckpointC mark;
        EXPECT_EQ(mark.sequence(), buf()->checkpoint());
        Error(1, "one");
        Error(2, "two");
    }
    EXPECT_EQ(buf()->count(), 2u);
    ErrorCheckpointC mark;
    Error(3, "three");
    mark.rollback();
    EXPECT_EQ(buf()->count(), 2u);
}

TEST_F(ErrorTest, AutoRollbackCheckpointRemovesOnScopeEnd) {
    Error(1, "before");
    {
        AutoRollbackErrorCheckpointC mark;
        EXPECT_EQ(mark.sequence(), buf()->checkpoint());
        Error(2, "one");
        Error(3, "two");
        EXPECT_EQ(buf()->count(), 3u);
    }
    ASSERT_EQ(buf()->count(), 1u);
    EXPECT_EQ(str(last()->problem()), "before");
}

}  // namespace
