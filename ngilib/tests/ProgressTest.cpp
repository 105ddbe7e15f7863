// The progress window's state: bounds, status lists and their hook, the
// version headings and the tray icon.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/cmnlib/ProductInfo.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_StringManagerC.h"
#include "ngilib/ngi_TrayIconInteractionI.h"
#include "ngilib/tests/ManagerStub.h"

namespace {

// Makes two otherwise hidden effects visible: how often the status list hook runs, counted for
// each list, and how often Init is called, including the calls the base class makes itself.
class CountingProgressT : public ngi_ProgressInteractionI {
public:
    using ngi_ProgressInteractionI::ngi_ProgressInteractionI;
    int m_nChanges[2] = {0, 0};
    int m_nInits = 0;
    // Counts first and then passes on, because the tests still need the real reset of the progress
    // values.
    void Init() override {
        ++m_nInits;
        ngi_ProgressInteractionI::Init();
    }

protected:
    // The list value is used as the array index, which is why m_nChanges has one element for
    // SXL_TASK and one for SXL_SUBTASK.
    void StatusItemListChanged(ngi_StatusItemT p_nList) override { ++m_nChanges[p_nList]; }
};

class TrayIconT : public ngi_TrayIconInteractionI {
public:
    // Keeps each text in a std::string of its own, so it can be checked after the string passed in
    // is gone. The text must not be null.
    void SetText(const ngi_OutputStringC& p_oText, BooleanT p_bShow) override {
        m_texts.push_back(p_oText.GetText());
        m_bShown = p_bShow;
    }
    std::vector<std::string> m_texts;
    BooleanT m_bShown = 0;
};

// A manager with only a tray icon (or nothing), counting its flushes.
class TrayManagerT : public ngitest::ManagerStubT {
public:
    explicit TrayManagerT(ngi_TrayIconInteractionI* p_poTray) : m_poTray(p_poTray) {}
    ngi_InteractionI* ObtainObject(unsigned long p_nClassId) override {
        // Answers only for the tray icon's class id. Any other id gives null, and so does the tray
        // icon's own id when the manager was built with a null pointer.
        return p_nClassId == ngi_TrayIconInteractionI::ClassId() ? m_poTray : nullptr;
    }
    ngi_TrayIconInteractionI* m_poTray;
};

TEST(Progress, ValuesStayWithinTheBounds) {
    // Values are clamped to the bounds: with 10 to 20, setting 5 gives 10, 18 + 3 gives 20 and 18
    // - 30 gives 10. When the minimum lies above the maximum, as with 20 and 10, the minimum wins
    // for every value tried. The last row adds the largest 64-bit number to 50, a sum that does
    // not fit, and still has to end at 100.
    struct CaseT {
        LongLongT min, max, start;
        enum { SET, INCREMENT, RESET } op;
        LongLongT value, expected;
    } cases[] = {
        {10, 20, 10, CaseT::SET, 5, 10},
        {10, 20, 10, CaseT::SET, 25, 20},
        {10, 20, 10, CaseT::SET, 15, 15},
        {10, 20, 18, CaseT::INCREMENT, 3, 20},
        {10, 20, 18, CaseT::INCREMENT, -30, 10},
        {20, 10, 0, CaseT::SET, 15, 20},
        {20, 10, 0, CaseT::SET, 5, 20},
        {20, 10, 0, CaseT::SET, 25, 20},
        {10, 20, 18, CaseT::RESET, 0, 10},
        {0, 100, 50, CaseT::INCREMENT, 0x7FFFFFFFFFFFFFFFLL, 100},
    };
    // A new object for each row, so no bounds carry over. The bounds go in before the start value,
    // because SetProgress clamps against the bounds in force at the time of the call.
    for (const CaseT& c : cases) {
        ngi_ProgressInteractionI progress;
        progress.SetProgressMin(c.min);
        progress.SetProgressMax(c.max);
        progress.SetProgress(c.start);
        switch (c.op) {
            case CaseT::SET: progress.SetProgress(c.value); break;
            case CaseT::INCREMENT: progress.IncrementProgress(c.value); break;
            case CaseT::RESET: progress.ResetProgress(); break;
        }
        EXPECT_EQ(progress.GetProgress(), c.expected) << c.min << " " << c.max << " " << c.value;
    }
}

// Init is called twice on purpose: first on an object with an empty progress text, then on one
// with values, a text and a cancel action. An empty text stays empty, while "copying" becomes a
// single blank.
TEST(Progress, InitResetsValuesAndBlanksAProgressText) {
    ngi_ProgressInteractionI progress;
    EXPECT_EQ(progress.GetClassId(), 5u);
    EXPECT_STREQ(progress.GetProgressText().GetText(), "");
    progress.Init();
    EXPECT_STREQ(progress.GetProgressText().GetText(), "");  // empty stays empty
    progress.SetProgressMax(50);
    progress.SetProgress(30);
    progress.SetProgressText(ngi_OutputStringC("copying"));
    // Static so that the lambda can count without a capture; a lambda with captures would not
    // convert to a plain function pointer.
    static int s_nCancels = 0;
    progress.SetCancelAction([] { ++s_nCancels; });
    progress.Cancel();
    EXPECT_EQ(s_nCancels, 1);
    progress.Init();
    EXPECT_EQ(progress.GetProgress(), 0);
    EXPECT_EQ(progress.GetProgressMax(), 0);
    EXPECT_STREQ(progress.GetProgressText().GetText(), " ");
    EXPECT_EQ(progress.GetCancelAction(), nullptr);
    // With the action cleared by Init, Cancel must do nothing, so the count stays at 1.
    progress.Cancel();
    EXPECT_EQ(s_nCancels, 1);
    // SetTaskType returns the type it replaces, so the second call also proves that the first one
    // was stored.
    EXPECT_EQ(progress.SetTaskType(TASK_QUERYING), TASK_NULL);
    EXPECT_EQ(progress.SetTaskType(TASK_ERROR), TASK_QUERYING);
}

TEST(Progress, StatusListsCallTheHookAndKeepTheirRules) {
    CountingProgressT progress;
    // The ids equal the indexes here, 0 to 10. A list holds ten items, so the eleventh is dropped,
    // yet the hook still runs for it.
    for (int i = 0; i < 11; ++i) {
        progress.AddStatusItem(SXL_TASK, ngi_OutputStringC(("step " + std::to_string(i)).c_str()), i);
    }
    EXPECT_EQ(progress.GetNStatusItems(SXL_TASK), 10);
    EXPECT_EQ(progress.m_nChanges[SXL_TASK], 11);  // the ignored eleventh too
    // Index 10 is one past the last item. Reading there is allowed and gives -1, an empty text and
    // a false state.
    EXPECT_EQ(progress.GetStatusItemID(SXL_TASK, 10), -1);
    EXPECT_STREQ(progress.GetStatusItemText(SXL_TASK, 10).GetText(), "");
    EXPECT_FALSE(progress.GetStatusItemState(SXL_TASK, 10));
    EXPECT_STREQ(progress.GetStatusItemText(SXL_TASK, 3).GetText(), "step 3");
    EXPECT_EQ(progress.GetNStatusItems(SXL_SUBTASK), 0);

    progress.SetProgressMax(100);
    progress.SetProgress(40);
    const int initsBefore = progress.m_nInits;
    // Choosing an item other than the active one starts a new step: Init is called through the
    // virtual function, and the progress of 40 goes back to 0.
    EXPECT_TRUE(progress.SetActiveStatusItem(SXL_TASK, 2));
    EXPECT_EQ(progress.m_nInits, initsBefore + 1);  // active index -1 differs from 2
    EXPECT_EQ(progress.GetProgress(), 0);
    EXPECT_EQ(progress.GetActiveStatusItemIndex(SXL_TASK), 2);
    progress.SetActiveStatusItemCompleted(SXL_TASK);
    EXPECT_TRUE(progress.IsActiveStatusItemCompleted(SXL_TASK));
    progress.SetActiveStatusItemState(SXL_TASK, 1);
    EXPECT_TRUE(progress.GetStatusItemState(SXL_TASK, 2));
    // Taken after the completed flag and the state were set, so that the checks below count only
    // the hook calls made from here on.
    const int changes = progress.m_nChanges[SXL_TASK];

    // The same id again: no reset, completed flag cleared.
    progress.SetProgressMax(100);
    // The maximum had to be set again first: the Init above put it back to 0, and 40 would have
    // been clamped.
    progress.SetProgress(40);
    EXPECT_TRUE(progress.SetActiveStatusItem(SXL_TASK, 2));
    EXPECT_EQ(progress.GetProgress(), 40);
    EXPECT_FALSE(progress.IsActiveStatusItemCompleted(SXL_TASK));

    // An unknown id: false, the active item stays, the progress was reset,
    // no hook.
    EXPECT_FALSE(progress.SetActiveStatusItem(SXL_TASK, 77));
    EXPECT_EQ(progress.GetActiveStatusItemIndex(SXL_TASK), 2);
    EXPECT_EQ(progress.GetProgress(), 0);
    // The one call added comes from choosing id 2 again; the failed choice of 77 added none.
    EXPECT_EQ(progress.m_nChanges[SXL_TASK], changes + 1);

    progress.ClearStatusItems(SXL_TASK);
    EXPECT_EQ(progress.GetNStatusItems(SXL_TASK), 0);
    // Clearing the list also drops the active item, back to the -1 it started with.
    EXPECT_EQ(progress.GetActiveStatusItemIndex(SXL_TASK), -1);
    EXPECT_EQ(progress.m_nChanges[SXL_TASK], changes + 2);
    // Without an active item the state changes nothing and calls no hook.
    progress.SetActiveStatusItemState(SXL_TASK, 1);
    EXPECT_EQ(progress.m_nChanges[SXL_TASK], changes + 2);
    EXPECT_EQ(progress.m_nChanges[SXL_SUBTASK], 0);
}

// The calls are counted, not treated as a switch: after two disables one enable is not enough, and
// the lists take items again only after the second.
TEST(Progress, DisabledListsIgnoreEverything) {
    CountingProgressT progress;
    progress.EnableStatusItemLists(0);
    progress.EnableStatusItemLists(0);
    progress.EnableStatusItemLists(1);
    progress.AddStatusItem(SXL_SUBTASK, ngi_OutputStringC("x"), 0);
    // False because the item was never added: an add to a disabled list is dropped without calling
    // the hook.
    EXPECT_FALSE(progress.SetActiveStatusItem(SXL_SUBTASK, 0));
    EXPECT_EQ(progress.GetNStatusItems(SXL_SUBTASK), 0);
    EXPECT_EQ(progress.m_nChanges[SXL_SUBTASK], 0);
    progress.EnableStatusItemLists(1);
    progress.AddStatusItem(SXL_SUBTASK, ngi_OutputStringC("x"), 0);
    EXPECT_EQ(progress.GetNStatusItems(SXL_SUBTASK), 1);
    // Enabling lists that were never disabled disables them.
    progress.EnableStatusItemLists(1);
    progress.AddStatusItem(SXL_SUBTASK, ngi_OutputStringC("y"), 1);
    // The third enable has no disable to match, so "y" is ignored and only the earlier "x"
    // remains.
    EXPECT_EQ(progress.GetNStatusItems(SXL_SUBTASK), 1);
}

// ExeProductInformation is one table for the whole process. The fixture saves the four records
// before each test and writes them back afterwards, so later tests in the same program see the
// original values.
class VersionRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int k : {PRODUCT_BUILD_NUMBER, PRODUCT_NAME, PRODUCT_VERSION, PRODUCT_COPYRIGHT}) {
            // Copied into a std::string, because the record's own buffer is overwritten by the
            // test.
            m_saved[k] = ExeProductInformation[k].value;
        }
    }
    void TearDown() override {
        for (auto& [k, v] : m_saved) set(static_cast<ProductInfoT>(k), v.c_str());
    }
    static void set(ProductInfoT p_nKind, const char* p_sValue) {
        // strncpy fills the rest of the given length with zeros, so a short value leaves nothing
        // behind of a longer one written before it.
        std::strncpy(ExeProductInformation[p_nKind].value, p_sValue, MAX_PROD_INFO_VALUE_LEN);
    }
    std::map<int, std::string> m_saved;
};

TEST_F(VersionRecordsTest, HeadingAndSubheadingFromTheRecords) {
    struct CaseT {
        const char *name, *version, *build, *copyright;
        const char *heading, *subheading;
    } cases[] = {
        {"Agent", "7.1", "Unbranded 7", "(c) Us", "Agent 7.1", "Unbranded Build\n(c) Us"},
        {"Agent", "7.1", "123", "(c) Us", "Agent 7.1", "Build 123\n(c) Us"},
        {"", "", "", "(c) Us", "Meridane 12.2", "\n(c) Us"},
        {"100% Agent %s", "1", "Unbranded", "", "100% Agent %s 1",
         "Unbranded Build\nCopyright (c) Corvane Corp. All rights reserved."},
    };
    for (const CaseT& c : cases) {
        set(PRODUCT_NAME, c.name);
        set(PRODUCT_VERSION, c.version);
        set(PRODUCT_BUILD_NUMBER, c.build);
        set(PRODUCT_COPYRIGHT, c.copyright);
        ngi_ProgressInteractionI progress;
        ngi_StringManagerC strings;
        progress.InitVersionInfo(strings);
        EXPECT_STREQ(progress.GetHeading().GetText(), c.heading);
        EXPECT_STREQ(progress.GetSubheading().GetText(), c.subheading);
    }
}

// SetHeading obtains the tray icon from the manager, hands it the prefixed text and releases it
// again.
TEST(Progress, HeadingReachesTheTrayIconCut) {
    TrayIconT tray;
    TrayManagerT manager(&tray);
    ngi_ProgressInteractionI progress(&manager);
    progress.SetHeading(ngi_OutputStringC("Meridane 12.2"));
    progress.SetHeading(ngi_OutputStringC(""));  // no text: nothing handed on
    progress.SetHeading(ngi_OutputStringC(std::string(100, 'x').c_str()));
    ASSERT_EQ(tray.m_texts.size(), 2u);
    EXPECT_EQ(tray.m_texts[0], "Corvane - Meridane 12.2");
    // The prefix takes 10 characters and the whole text is cut at 63, which leaves room for 53 of
    // the 100.
    EXPECT_EQ(tray.m_texts[1], "Corvane - " + std::string(53, 'x'));
    EXPECT_EQ(tray.m_texts[1].size(), 63u);
    EXPECT_TRUE(tray.m_bShown);
    // Three headings but only two texts: the tray icon is obtained and given back even when the
    // heading is empty.
    EXPECT_EQ(manager.m_nReleased, 3);
    // Only the tray text is cut; the heading itself keeps all 100 characters.
    EXPECT_STREQ(progress.GetHeading().GetText(), std::string(100, 'x').c_str());
    // Update reaches the screen through the manager's Flush, which the stub counts.
    progress.Update(0);
    EXPECT_EQ(manager.m_nFlushes, 1);

    // A manager without a tray icon is asked and nothing else happens.
    TrayManagerT bare(nullptr);
    ngi_ProgressInteractionI plain(&bare);
    plain.SetHeading(ngi_OutputStringC("h"));
    // The manager answered null, and a null object must not be given back.
    EXPECT_EQ(bare.m_nReleased, 0);
    EXPECT_STREQ(plain.GetHeading().GetText(), "h");
}

}  // namespace
