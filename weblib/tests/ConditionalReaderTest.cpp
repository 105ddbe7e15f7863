// The conditional reader over index bodies with platform "linux" and GUI
// "motif": included lines, messages, nesting and packed data.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "weblib/WebAppC.h"
#include "weblib/WebErrors.h"
#include "weblib/WebFileC.h"
#include "weblib/WebHdrC.h"
#include "weblib/tests/IndexTestSupport.h"
#include "weblib/tests/Reports.h"

namespace {

// Runs index text held in memory through WebAppC's conditional reader and compares the regenerated
// lines, the reported error codes and whether reading stopped early. readMatching asks
// NextMatchingLine for lines until it returns null and packs the outcome into a ReadT. A report
// collector has to exist before the read whose reports it is to catch. The last test goes through
// ReadFiles instead, which keeps the entries in the app.
struct ReadT {
    std::string m_lines;  // regenerated, one per line
    bool m_stopped;       // the reader returned null before the end
};

ReadT readMatching(WebAppC& app, const std::string& body) {
    // The stream reads straight from the string's bytes, so body must outlive fp. The cast fits
    // mode rb, which does not write.
    FILE* fp = fmemopen(const_cast<char*>(body.data()), body.size(), "rb");
    ReadT out{std::string(), false};
    while (WebLineC* line = app.NextMatchingLine(fp, "linux", "motif")) {
        // Calculate rebuilds the text from the parsed parts, so expected lines use the regenerated
        // spacing: length=3 comes out as length = 3.
        line->Calculate();
        out.m_lines += std::string(line->Line() != nullptr ? line->Line() : "") + "\n";
        delete line;
    }
    // feof is set by a read that hits the end, not by taking the last byte, so one more fgetc
    // tells a stop at the end from a stop with text left over.
    out.m_stopped = !feof(fp) && fgetc(fp) != EOF;
    fclose(fp);
    return out;
}

TEST(ConditionalReader, Sections) {
    struct CaseT {
        const char* m_body;
        const char* m_lines;
        std::vector<ErrorT> m_reports;
        bool m_stopped;
    };
    // OS works as a variable on the left side: linux == OS is false and not reported. A bad
    // expression is reported and its branch excluded while reading goes on, but a malformed or
    // misplaced directive ends reading. Inside the excluded mac section the nested #if OS is not
    // reported, and its #else stays excluded too.
    const CaseT cases[] = {
        {"#if OS == linux\nTitle: a\n#endif\nTitle: b\n", "Title: a\nTitle: b\n", {}, false},
        {"#if linux == OS\nTitle: a\n#else\nTitle: b\n#endif\n", "Title: b\n", {}, false},
        {"#if OS == 5.1\nTitle: a\n#endif\n", "", {c_errWebBadExpression}, false},
        {"#if OS\nTitle: a\n#else\nTitle: b\n#endif\n", "Title: b\n", {c_errWebBadExpression}, false},
        {"#ifdef X\nTitle: a\n#endif\nTitle: b\n", "", {c_errWebInvalidClause}, true},
        {"#if\nTitle: a\n", "", {c_errWebInvalidClause}, true},
        {"#if A == a\nTitle: 1\n#elif B == b\nTitle: 2\n#else\nTitle: 3\n#endif\n", "Title: 1\n",
         {}, false},
        {"#if A == b\nTitle: 1\n#elif B == b\nTitle: 2\n#else\nTitle: 3\n#endif\n", "Title: 2\n",
         {}, false},
        {"#if A == b\nTitle: 1\n#elif OS\nTitle: 2\n#else\nTitle: 3\n#endif\n", "Title: 3\n",
         {c_errWebBadExpression}, false},
        {"#if OS == mac\n#if OS\nTitle: 1\n#else\nTitle: 2\n#endif\n#endif\nTitle: 3\n",
         "Title: 3\n", {}, false},
        {"#endif\nTitle: a\n", "", {c_errWebUnexpectedDirective}, true},
        {"#if A == a\n#else\n#else\nTitle: a\n", "", {c_errWebUnexpectedDirective}, true},
        {"#else\nTitle: a\n", "", {c_errWebUnexpectedDirective}, true},
        {"#elif A == a\nTitle: a\n", "", {c_errWebUnexpectedDirective}, true},
        {"#pragma\nTitle: a\n", "", {c_errWebUnexpectedDirective}, true},
        {"; comment\n\nTitle: a\nno colon\n", "Title: a\n", {}, false},
    };
    for (const CaseT& c : cases) {
        webtest::ReportsSeenC seen;
        // The section stack is a member of the app, so a new app per case keeps sections left open
        // by one row out of the next.
        WebAppC app(0);
        const ReadT read = readMatching(app, c.m_body);
        EXPECT_EQ(read.m_lines, c.m_lines) << c.m_body;
        EXPECT_EQ(seen.codes(), c.m_reports) << c.m_body;
        EXPECT_EQ(read.m_stopped, c.m_stopped) << c.m_body;
    }
}

TEST(ConditionalReader, MessageTexts) {
    webtest::ReportsSeenC seen;
    WebAppC app(0);
    readMatching(app, "#pragma once\n");
    ASSERT_EQ(seen.all().size(), 1u);
    EXPECT_EQ(seen.all()[0].m_text, "Unexpected #pragma once conditional directive");
    seen.clear();
    WebAppC other(0);
    readMatching(other, "#ifdef X\n");
    ASSERT_EQ(seen.all().size(), 1u);
    EXPECT_EQ(seen.all()[0].m_text, "Invalid #if clause");
}

TEST(ConditionalReader, ThirtySectionsNestAndTheThirtyFirstStops) {
    std::string body;
    for (int i = 0; i < 30; ++i) body += "#if OS == linux\n";
    body += "Title: deep\n";
    for (int i = 0; i < 30; ++i) body += "#endif\n";
    body += "Title: after\n";
    {
        webtest::ReportsSeenC seen;
        WebAppC app(0);
        EXPECT_EQ(readMatching(app, body).m_lines, "Title: deep\nTitle: after\n");
        EXPECT_TRUE(seen.all().empty());
    }
    webtest::ReportsSeenC seen;
    WebAppC app(0);
    // One more #if in front makes 31 open sections. The last is refused, and the index stays at 31
    // because reading stops without unwinding the stack.
    const ReadT read = readMatching(app, "#if OS == linux\n" + body);
    EXPECT_TRUE(read.m_stopped);
    ASSERT_EQ(seen.all().size(), 1u);
    EXPECT_EQ(seen.all()[0].m_code, c_errWebUnexpectedDirective);
    EXPECT_EQ(seen.all()[0].m_text, "Unexpected #if conditional directive");
    EXPECT_EQ(app.stack.index, 31);
}

TEST(ConditionalReader, AnExcludedBranchSkipsPackedData) {
    // The five bytes AB, newline, CD are macbin's data and must be skipped for #endif to start a
    // line. The data of the included tool entry is not skipped, so xyz runs into the next line and
    // gives the name xyzFile.
    const std::string body =
        "#if OS == mac\nFile: macbin; length=5\nAB\nCD#endif\nFile: tool; length=3\nxyz"
        "File: next\n";
    WebAppC app(0);
    EXPECT_EQ(readMatching(app, body).m_lines, "File: tool; length = 3\nxyzFile: next\n");
    // The included entry's data is the caller's to skip; past the end ends reading.
    WebAppC end(0);
    EXPECT_EQ(readMatching(end, "#if OS == mac\nFile: a; length=999999\n#endif\nFile: b\n").m_lines,
              "");
}

TEST(PackedIndex, ReadFilesKeepsEntriesAndTheirDataOffsets) {
    const std::string body =
        "Title: t; length=2\nxxFile: a; length=4\nDATAFile: b; length=99999999999999999999\n"
        "File: c\n";
    FILE* fp = fmemopen(const_cast<char*>(body.data()), body.size(), "rb");
    webtest::ReportsSeenC seen;
    WebAppC app(0);
    EXPECT_EQ(app.ReadFiles(fp), STATUS_OK);
    fclose(fp);
    EXPECT_EQ(webtest::linesOf(app.FirstItem()),
              "File: a; length = 4\nFile: b; length = 99999999999999999999\nFile: c\n");
    // The 20-digit length of b does not fit 64 bits; it is reported and no data is skipped, so
    // File: c is still read as the next line.
    EXPECT_EQ(seen.codes(), std::vector<ErrorT>{c_errWebCannotRead});
    // The title line takes 19 bytes, its data 2 and the header line of a 18, so DATA starts at
    // offset 39.
    EXPECT_EQ(app.FirstFile()->position, 39);
}

}  // namespace
