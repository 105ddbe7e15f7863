// Record selection, severity letters, entry splitting and trace texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error/impl/ErrCatalogC.h"
#include "common/error/impl/ErrEntryC.h"
#include "common/error/impl/ErrTrace.h"
#include "common/error/tests/ErrTestSupport.h"
#include "common/error/tests/tools/CatalogWriter.h"

using errtest::record;
using errtest::s;
using errtest::str;

namespace {

struct SelectCaseT {
    const char* m_name;
    std::string m_text;
    const char* m_style;
    ErrSevT m_sev;
    std::string m_visible;
};

std::string select(const std::string& text, const char* style, ErrSevT& sev) {
    std::string copy = text;
    sev = ERR_SEV_NONE;
    return str(ErrCatalogC::selectStyle(&copy[0], sev, style));
}

TEST(ErrRecordTest, SelectionTable) {
    const std::string sep(1, '\x01');
    const std::vector<SelectCaseT> cases = {
        {"plain", "Disk full", nullptr, ERR_SEV_ERROR, "Disk full"},
        {"plain with letters", "w Disk", nullptr, ERR_SEV_ERROR, "w Disk"},
        {"brace space", "{w} Disk full", nullptr, ERR_SEV_WARN, "Disk full"},
        {"brace tab", "{w}\tDisk full", nullptr, ERR_SEV_WARN, "Disk full"},
        {"brace two spaces", "{w}  Disk full", nullptr, ERR_SEV_WARN, " Disk full"},
        {"brace no space", "{i}Disk", nullptr, ERR_SEV_INFO, "Disk"},
        {"brace empty", "{} Disk", nullptr, ERR_SEV_ERROR, "Disk"},
        {"brace none", "{#} Disk", nullptr, ERR_SEV_NONE, "Disk"},
        {"brace unterminated", "{w Disk", nullptr, ERR_SEV_WARN, ""},
        {"brace last letter wins", "{mif} x", nullptr, ERR_SEV_FATAL, "x"},
        {"brace conditional", "{Aw} x", nullptr, ERR_SEV_ERROR, "x"},
        {"brace conditional reset", "{wAe} x", nullptr, ERR_SEV_WARN, "x"},
        {"brace other char resets", "{A-w} x", nullptr, ERR_SEV_WARN, "x"},
        {"record", record({"", "e", "Cannot change to directory '%1$S'"}), nullptr,
         ERR_SEV_ERROR, "Cannot change to directory '%1$S'"},
        {"record none", record({"", "#", "Quiet"}), nullptr, ERR_SEV_NONE, "Quiet"},
        {"record warning", record({"", "w", "Careful"}), nullptr, ERR_SEV_WARN, "Careful"},
        {"record monitor", record({"", "m", "Watch"}), nullptr, ERR_SEV_MONITOR, "Watch"},
        {"record conditional", record({"", "Aw", "P"}), nullptr, ERR_SEV_ERROR, "P"},
        {"record conditional reset", record({"", "wAe", "P"}), nullptr, ERR_SEV_WARN, "P"},
        {"record empty severity", record({"", "", "P"}), nullptr, ERR_SEV_ERROR, "P"},
        {"record reason kept", record({"", "e", "Failed to create new thread", "Error code %d", ""}),
         nullptr, ERR_SEV_ERROR, "Failed to create new thread" + sep + "Error code %d" + sep},
        {"record all parts", record({"", "i", "P", "R", "S"}), nullptr, ERR_SEV_INFO,
         "P" + sep + "R" + sep + "S"},
        {"record no problem field", record({"", "w"}), nullptr, ERR_SEV_WARN, ""},
        {"record lone separator", sep, nullptr, ERR_SEV_ERROR, ""},
        {"styled then plain, no style", record({"X", "w", "styled", "", "", "", "i", "plain"}),
         nullptr, ERR_SEV_INFO, "plain"},
        {"styled then plain, style X", record({"X", "w", "styled", "", "", "", "i", "plain"}), "X",
         ERR_SEV_WARN, "styled" + sep + sep},
        {"plain then styled, style X", record({"", "i", "plain", "", "", "X", "w", "styled"}), "X",
         ERR_SEV_WARN, "styled"},
        {"later plain replaces", record({"", "i", "first", "", "", "", "w", "second"}), nullptr,
         ERR_SEV_WARN, "second"},
        {"styled match ends search", record({"X", "w", "styled", "", "", "", "i", "plain"}), "X",
         ERR_SEV_WARN, "styled" + sep + sep},
        {"only other styles", record({"X", "w", "styled", "", "", "Y", "i", "other"}), "Z",
         ERR_SEV_ERROR, ""},
        {"style needs exact text", record({"XY", "w", "styled"}), "X", ERR_SEV_ERROR, ""},
    };
    for (const SelectCaseT& c : cases) {
        ErrSevT sev;
        std::string visible = select(c.m_text, c.m_style, sev);
        EXPECT_EQ(visible, c.m_visible) << c.m_name;
        EXPECT_EQ(sev, c.m_sev) << c.m_name;
    }
}

TEST(ErrRecordTest, ExtractSeverityStopsAtFieldEnds) {
    struct CaseT {
        std::string m_text;
        const char* m_userLevel;
        ErrSevT m_sev;
        size_t m_consumed;
    };
    const std::vector<CaseT> cases = {
        {"w", "", ERR_SEV_WARN, 1},
        {std::string("w\x01", 2) + "rest", "", ERR_SEV_WARN, 2},
        {"i} rest", "", ERR_SEV_INFO, 3},
        {"i}\trest", "", ERR_SEV_INFO, 3},
        {"i}  rest", "", ERR_SEV_INFO, 3},
        {"Aw", "A", ERR_SEV_WARN, 2},
        {"Aw", "B", ERR_SEV_ERROR, 2},
        {"", "", ERR_SEV_ERROR, 0},
    };
    for (const CaseT& c : cases) {
        std::string copy = c.m_text;
        char* cursor = &copy[0];
        EXPECT_EQ(ErrCatalogC::extractSeverity(cursor, StringC(c.m_userLevel, "ascii")), c.m_sev)
            << c.m_text;
        EXPECT_EQ(static_cast<size_t>(cursor - &copy[0]), c.m_consumed) << c.m_text;
    }
}

struct SplitCaseT {
    std::string m_text;
    const char* m_problem;
    const char* m_reason;
    const char* m_solution;
    const char* m_message;
};

TEST(ErrRecordTest, EntrySplitsTextAtSeparators) {
    const std::string sep(1, '\x01');
    const std::vector<SplitCaseT> cases = {
        {"P", "P", "", "", "P"},
        {"P" + sep + "R", "P", "R", "", "P\nR"},
        {"P" + sep + "R" + sep + "S", "P", "R", "S", "P\nR\nS"},
        {"P" + sep + sep + "S", "P", "", "S", "P\nS"},
        {"P" + sep + "R" + sep + "S" + sep + "X", "P", "R", "S", "P\nR\nS"},
        {sep + "R", "", "R", "", "\nR"},
        {"", "", "", "", ""},
    };
    for (const SplitCaseT& c : cases) {
        ErrEntryC entry(0xE06B035C, s(c.m_text), ERR_SEV_WARN, 7);
        EXPECT_EQ(str(entry.problem()), c.m_problem);
        EXPECT_EQ(str(entry.reason()), c.m_reason);
        EXPECT_EQ(str(entry.solution()), c.m_solution);
        EXPECT_EQ(str(entry.message()), c.m_message);
        EXPECT_EQ(entry.error(), 0xE06B035C);
        EXPECT_EQ(entry.severity(), ERR_SEV_WARN);
        EXPECT_EQ(entry.sequence(), 7u);
    }
}

TEST(ErrRecordTest, EntrySeverityCanChange) {
    ErrEntryC entry(1, s("x"), ERR_SEV_WARN, 1);
    entry.setSeverity(ERR_SEV_FATAL);
    EXPECT_EQ(entry.severity(), ERR_SEV_FATAL);
}

TEST(ErrRecordTest, TraceTextNamesTheParts) {
    const std::string sep(1, '\x01');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text", "plain text"},
        {"P" + sep + "R", "Problem: P"},
        {"P" + sep + "R" + sep + "S", "Problem: P, Reason: R, Solution: S"},
        {"P" + sep + sep + "S", "Problem: P, Solution: S"},
        {"P" + sep + "R" + sep, "Problem: P, Reason: R"},
        {sep + sep + "S", "Solution: S"},
        {sep + "R" + sep + "S", "Reason: R, Solution: S"},
        {"P" + sep + "R" + sep + "S" + sep + "T", "Problem: P, Reason: R, Solution: S" + sep + "T"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(ErrTraceText(s(c.first))), c.second);
    }
}

TEST(ErrRecordTest, SeverityTraceNames) {
    const char* names[] = {"None", "Monitor", "Information", "Warning", "Error", "Fatal"};
    for (int i = ERR_SEV_NONE; i <= ERR_SEV_FATAL; ++i) {
        EXPECT_STREQ(errSevTraceName(static_cast<ErrSevT>(i)), names[i]);
    }
    EXPECT_STREQ(errSevTraceName(static_cast<ErrSevT>(6)), "");
}

TEST(ErrRecordTest, CodeFields) {
    EXPECT_EQ(errSet(0xE06B035C), 107u);
    EXPECT_EQ(errNumber(0xE06B035C), 860u);
    EXPECT_TRUE(errIsCatalogued(0xE06B035C));
    EXPECT_FALSE(errIsCatalogued(0xC06B035C));
    EXPECT_FALSE(errIsCatalogued(0x80000006));
    EXPECT_EQ(errnoResult(2), 0xE0000002u);
}

}  // namespace
