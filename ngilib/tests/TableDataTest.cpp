// test-unit: alone (file-local names shared with other tests)
// Table data: rows with ids, column settings, and every broken index or
// null text as an assertion.
#include <gtest/gtest.h>

#include "common/testsupport/AssertChild.h"
#include "ngilib/RowIdArrayC.h"
#include "ngilib/ngi_TableDataC.h"
#include "sxklib/sxk_StringTruncatorI.h"

namespace {

// A stub truncator that empties the output. The test compares only its address and never calls
// Truncate itself.
class CutT : public sxk_StringTruncatorI {
public:
    void Truncate(const char*, char* p_sOut, int) override { p_sOut[0] = '\0'; }
};

TEST(TableData, ThreeColumnsRowsAndIds) {
    ngi_TableDataC table(3);
    EXPECT_EQ(table.GetNumCols(), 3);
    EXPECT_FALSE(table.HeadingsUsed());
    EXPECT_FALSE(table.CheckboxesUsed());
    for (int col = 0; col < 3; ++col) {
        EXPECT_STREQ(table.GetHeading(col), "");
        EXPECT_FLOAT_EQ(table.GetColumnWidth(col), 300.0f);
        EXPECT_EQ(table.GetColumnTruncator(col), nullptr);
    }
    table.AddRow("a0", "a1", "a2");
    table.AddRow("b0", "b1", "b2");
    table.AddRow(99ul, "c0", "c1", "c2");
    ASSERT_EQ(table.GetNumRows(), 3);
    // A row added without an id takes the row count at that moment: 0 for the first, 1 for the
    // second. The third brings its own id, 99.
    EXPECT_EQ(table.GetRowId(0), 0u);
    EXPECT_EQ(table.GetRowId(1), 1u);
    EXPECT_EQ(table.GetRowId(2), 99u);
    // Deleting moves the later rows up and their ids go with them. The "b" row is now at index 0
    // but keeps id 1, and the "c" row is at index 1 with id 99.
    table.DeleteRow(0);
    ASSERT_EQ(table.GetNumRows(), 2);
    EXPECT_EQ(table.GetRowId(0), 1u);
    EXPECT_STREQ(table.GetDataValue(0, 2), "b2");
    EXPECT_STREQ(table.GetDataValue(1, 0), "c0");
    table.SetDataValue(1, 1, "changed");
    EXPECT_STREQ(table.GetDataValue(1, 1), "changed");
    // A row added after a deletion takes the row count as its id.
    table.AddRow("d0", "d1", "d2");
    // Two rows were left when this one was added, so its id is 2. The explicit 99 does not push
    // the automatic ids on to 100.
    EXPECT_EQ(table.GetRowId(2), 2u);

    CutT cut;
    table.SetHeading(1, "Name");
    table.SetColumnWidth(1, 12.5f);
    // The getter has to give back the very pointer that was set, so the check below compares
    // addresses.
    table.SetColumnTruncator(2, &cut);
    table.UseHeadings(1);
    table.UseCheckboxes(1);
    EXPECT_STREQ(table.GetHeading(1), "Name");
    EXPECT_FLOAT_EQ(table.GetColumnWidth(1), 12.5f);
    EXPECT_EQ(table.GetColumnTruncator(2), &cut);
    EXPECT_TRUE(table.HeadingsUsed());
    EXPECT_TRUE(table.CheckboxesUsed());
    // The count is the rows less the unselectable ones: 3 - 1 = 2.
    table.SetNumUnselectableRows(1);
    EXPECT_EQ(table.GetNumSelectableRows(), 2);
}

TEST(RowIdArray, InsertRemoveClear) {
    RowIdArrayC ids;
    ids.add(5);
    ids.add(7);
    // With two arguments the first is the position and the second the id: 6 goes in at index 1,
    // and 7 moves from index 1 to 2.
    ids.add(1, 6);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], 5u);
    EXPECT_EQ(ids[1], 6u);
    EXPECT_EQ(ids[2], 7u);
    // remove takes an index, not an id: the 5 at index 0 goes and 6 moves to the front.
    ids.remove(0);
    EXPECT_EQ(ids[0], 6u);
    ids.clear();
    EXPECT_EQ(ids.size(), 0u);
}

// Each entry pairs the text of an asserted condition with a lambda that breaks it. Ranges are
// tried at both ends: row -1 and row 0 of an empty table, column -1 and column 2 of two. The
// column range is listed with its operands in two orders, so a changed spelling of a condition in
// the table class has to be repeated here.
const testsupport::BrokenInvariantT c_broken[] = {
    {"m_nNumCols > 0", [] { ngi_TableDataC t(0); return 0; }},
    {"l_asRow[i] != NULL", [] { ngi_TableDataC t(2); t.AddRow("a", static_cast<const char*>(nullptr)); return 0; }},
    {"p_sHeading != NULL", [] { ngi_TableDataC t(1); t.SetHeading(0, nullptr); return 0; }},
    {"p_sValue != NULL", [] { ngi_TableDataC t(1); t.AddRow("a"); t.SetDataValue(0, 0, nullptr); return 0; }},
    {"p_nWidth > 0.0", [] { ngi_TableDataC t(1); t.SetColumnWidth(0, 0.0f); return 0; }},
    {"p_nNumUnselectableRows >= 0", [] { ngi_TableDataC t(1); t.SetNumUnselectableRows(-1); return 0; }},
    {"m_nNumUnselectableRows <= m_nNumRows", [] { ngi_TableDataC t(1); t.SetNumUnselectableRows(1); return t.GetNumSelectableRows(); }},
    {"p_nRow >= 0 && p_nRow < m_nNumRows", [] { ngi_TableDataC t(1); return t.GetDataValue(0, 0) != nullptr ? 2 : 0; }},
    {"p_nRow >= 0 && p_nRow < m_nNumRows", [] { ngi_TableDataC t(1); t.DeleteRow(-1); return 0; }},
    {"p_nCol >= 0 && p_nCol < m_nNumCols", [] { ngi_TableDataC t(2); return t.GetColumnWidth(2) > 0 ? 2 : 0; }},
    {"p_nCol >= 0 && p_nCol < m_nNumCols", [] { ngi_TableDataC t(2); t.AddRow("a", "b"); t.SetDataValue(0, -1, "x"); return 0; }},
    {"p_nCol < m_nNumCols && p_nCol >= 0", [] { ngi_TableDataC t(2); return t.GetHeading(5) != nullptr ? 2 : 0; }},
    {"p_nRowNum >= 0 && p_nRowNum < m_nNumRows", [] { ngi_TableDataC t(2); return static_cast<int>(t.GetRowId(0)); }},
};

TEST(TableData, EachBrokenIndexOrTextEndsTheProcess) { testsupport::expectEachEndsTheProcess(c_broken); }

// The lambda's result tells which step went wrong: 2 to 6 each belong to one check, and 0 means
// that all of them held.
TEST(TableData, ContinuingAssertionsLeaveTheTableWhole) {
    testsupport::AssertRunT run = testsupport::runAsserting("ASSERT_CONTINUE", [] {
        ngi_TableDataC t(2);
        t.AddRow("a", "b");
        // Three unselectable rows out of one would give 1 - 3 = -2. When the assertion lets the
        // call go on, the result has to be 0.
        t.SetNumUnselectableRows(3);
        if (t.GetNumSelectableRows() != 0) return 2;
        // Past the last row and before the first column, the getters have to return null.
        if (t.GetDataValue(4, 0) != nullptr || t.GetHeading(-1) != nullptr) return 3;
        // Neither call may change anything: the null text must not replace "a", and deleting the
        // missing row 7 must leave the row count at 1.
        t.SetDataValue(0, 0, nullptr);
        t.DeleteRow(7);
        if (t.GetNumRows() != 1 || std::string(t.GetDataValue(0, 0)) != "a") return 4;
        // A table asked for no columns has to end up with one.
        ngi_TableDataC none(0);
        if (none.GetNumCols() != 1) return 5;
        return 0;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.code, 0) << run.log;
    // Going on must not silence the assertions: the failed conditions still have to be in the log.
    EXPECT_TRUE(testsupport::logged(run, "m_nNumUnselectableRows <= m_nNumRows"));
    EXPECT_TRUE(testsupport::logged(run, "p_sValue != NULL"));
}

}  // namespace
