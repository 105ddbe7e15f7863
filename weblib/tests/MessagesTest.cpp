// The catalogue message helpers: texts by code and by set and number, the
// error procedure, and the caller's own error-buffer entries kept.
#include <gtest/gtest.h>

#include <string>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "weblib/WebErrors.h"
#include "weblib/WebMessages.h"
#include "weblib/tests/Reports.h"

namespace {

int g_calls = 0;
size_t g_countSeen = 0;

BooleanT CountingProc() {
    ++g_calls;
    g_countSeen = getErrBuf(2)->count();
    return 1;
}

TEST(CatalogString, ByCodeAndBySetAndNumberGiveTheDefaultRecordFormatted) {
    ErrSevT sev = ERR_SEV_NONE;
    const char* byCode =
        GetCatalogString(sev, static_cast<long>(c_errWebCannotParseTag), "\x01\x01" "w\x01" "Cannot parse tag \"%1$s\"", "x");
    EXPECT_STREQ(byCode, "Cannot parse tag \"x\"");
    EXPECT_EQ(sev, ERR_SEV_WARN);
    sev = ERR_SEV_NONE;
    const std::string kept(byCode);
    const char* bySet = GetCatalogString(sev, 0x5B, 0x0B, c_webMessages.Record(c_errWebCannotRead), "size", "a");
    EXPECT_STREQ(bySet, "Cannot read size of item \"a\"");
    EXPECT_EQ(sev, ERR_SEV_WARN);
    EXPECT_EQ(kept, "Cannot parse tag \"x\"");
}

TEST(CatalogString, MessageTextsAsPublished) {
    struct CaseT {
        uint32_t m_code;
        const char* m_text;
    };
    const CaseT cases[] = {
        {c_errWebNoVersionLib, "Cannot load versioning library \"%1$s\":\n%2$s"},
        {c_errWebNoVersionSymbol, "Cannot find symbol \"%1$s\" in \"%2$s\":\n%3$s"},
        {c_errWebNoName, "An item in the implementation package has no name"},
        {c_errWebBadVersionChar, "Invalid character '%1$c' in %2$s version of file \"%3$s\""},
        {c_errWebCannotRead, "Cannot read %1$s of item \"%2$s\""},
        {c_errWebCannotParseTag, "Cannot parse tag \"%S\""},
        {c_errWebInvalidClause, "Invalid %1$s clause"},
        {c_errWebUnexpectedDirective, "Unexpected %1$s conditional directive"},
        {c_errWebBadExpression, "Incorrectly formed conditional expression"},
        {c_msgWebCompareVersion, "Compare version %2$s (%1$s) to %4$s (%3$s)"},
        {c_msgWebVersionNewer, "  Version %1$s is NEWER than %2$s"},
        {c_msgWebVersionOlder, "  Version %1$s is OLDER than %2$s"},
        {c_msgWebVersionSame, "  Versions are the SAME"},
        {c_msgWebVersionCompatible, "  Versions are COMPATIBLE"},
        {c_msgWebVersionDifferent, "  Versions are DIFFERENT"},
        {c_msgWebVersionNoCompare, "  Versions COULD NOT be compared"},
    };
    for (const CaseT& c : cases) {
        const std::string record = c_webMessages.Record(c.m_code);
        EXPECT_EQ(record.substr(record.find('\x01', 2) + 1), c.m_text) << std::hex << c.m_code;
    }
}

TEST(ShowCatalogError, CallsTheProcedureOnceAndKeepsEarlierEntries) {
    ErrBufI* buf = getErrBuf(2);
    const ErrSequenceT start = buf->checkpoint();
    Error(0xE0010001u, "\x01\x01" "e\x01" "earlier");
    const size_t before = buf->count();
    g_calls = 0;
    SetCatalogErrorProc(&CountingProc);
    EXPECT_FALSE(ShowCatalogError(static_cast<long>(c_errWebNoName), c_webMessages.Record(c_errWebNoName)));
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_countSeen, before + 1);  // recorded before the call
    EXPECT_EQ(buf->count(), before);     // this call's entry removed again
    EXPECT_EQ(buf->get(before - 1)->error(), 0xE0010001u);
    EXPECT_EQ(SetCatalogErrorProc(nullptr), &CountingProc);
    ShowCatalogError(static_cast<long>(c_errWebNoName), c_webMessages.Record(c_errWebNoName));
    EXPECT_EQ(g_calls, 1);
    buf->rollback(start);
}

TEST(ShowCatalogError, TheProcedureSeesCodeAndText) {
    webtest::ReportsSeenC seen;
    WebReport(c_errWebCannotRead, "length", "File");
    ASSERT_EQ(seen.all().size(), 1u);
    EXPECT_EQ(seen.all()[0].m_code, c_errWebCannotRead);
    EXPECT_EQ(seen.all()[0].m_text, "Cannot read length of item \"File\"");
}

}  // namespace
