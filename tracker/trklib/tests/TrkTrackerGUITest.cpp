// The tracker's user interface over managers of base interactions: the
// manager each interaction level gets (also when no manager kind is
// available), the start question, the task and sub-task lists, the moves of
// NextStatusItem, and the cancellation flag.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/error/api/Error.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_StatusItemC.h"
#include "ngilib/tests/BaseManager.h"
#include "tracker/trklib/TrkTrackerGUIC.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"
#include "tracker/trklib/tests/TrkTextOrder.h"

using trktest::u8;

namespace {

// Items rendered as "text#id", so one comparison checks the order, texts and ids of a whole list.
typedef std::vector<std::string> ListT;
// Preference names and values to write, in order. Only the pointers are held, so the strings must
// outlive the list; the literals used here do.
typedef std::vector<std::pair<const char*, const char*>> SettingsT;


// A manager of base interactions that says what it was made as; a wrapping
// one owns the manager it was made over. Counts the live ones.
class KindManagerT : public ngitest::BaseManagerT {
  public:
    // Takes ownership of p_Full. Null marks a manager that wraps nothing, and kindOf relies on
    // that to end its recursion.
    KindManagerT(const std::string& p_Kind, ngi_InteractionManagerI* p_Full)
        : m_kind(p_Kind), m_full(p_Full) {
        ++s_live;
    }
    // Deleting the outermost manager takes the whole chain with it, and each destructor lowers the
    // count by one: a status manager over a terminal one brings s_live from 2 to 0.
    ~KindManagerT() override {
        delete m_full;
        --s_live;
    }
    std::string m_kind;
    ngi_InteractionManagerI* m_full;
    // Shared by all tests in the process, so a manager leaked by one test would also upset the
    // counts of the tests after it. It must be back at 0 whenever no tracker GUI instance exists.
    static int s_live;
};
int KindManagerT::s_live = 0;

// Spells out the chain from the outside in: a status manager over a terminal one gives
// "status(terminal)", and a null manager gives "none". The downcast is unchecked and holds only
// because the test makers create nothing but KindManagerT, so do not call this with a manager from
// the saved makers.
std::string kindOf(ngi_InteractionManagerI* p_Manager) {
    if (p_Manager == nullptr) return "none";
    KindManagerT* made = static_cast<KindManagerT*>(p_Manager);
    return made->m_full != nullptr ? made->m_kind + "(" + kindOf(made->m_full) + ")" : made->m_kind;
}

ngi_InteractionManagerI* terminal() { return new KindManagerT("terminal", nullptr); }
// A nonzero flag shows up as "status+". The level table expects plain "status" for both Status and
// auto, so a flag passed by mistake would fail there.
ngi_InteractionManagerI* status(ngi_InteractionManagerI* p_Full, unsigned char p_Flag) {
    return new KindManagerT(p_Flag ? "status+" : "status", p_Full);
}
ngi_InteractionManagerI* quiet(ngi_InteractionManagerI* p_Full) { return new KindManagerT("quiet", p_Full); }

// Filled by position: terminal, status, quiet must keep the order of the struct's members.
const TrkManagerMakersT c_TestMakers = {&terminal, &status, &quiet};
const TrkManagerMakersT c_NoMakers = {nullptr, nullptr, nullptr};

// Swaps the manager makers for the test ones around each test, so that the real interaction
// managers are not created and every one that is made can be counted.
class TrkTrackerGUITest : public ::testing::Test, public trktest::PrefEnvT {
  protected:
    // The current makers are read before they are replaced; the other way round, TearDown would
    // put the test makers back.
    void SetUp() override {
        m_saved = TrkTrackerGUIC::GetManagerMakers();
        TrkTrackerGUIC::SetManagerMakers(c_TestMakers);
    }
    // Finalise comes first because the instance still holds its managers. The count that follows
    // then proves that nothing leaked, whatever state the test body ended in.
    void TearDown() override {
        TrkTrackerGUIC::Finalise();
        TrkTrackerGUIC::SetManagerMakers(m_saved);
        EXPECT_EQ(0, KindManagerT::s_live);
    }
    void set(const SettingsT& p_Settings) {
        TrkPreferencesC prefs;
        for (const auto& kv : p_Settings) trktest::setText(prefs, kv.first, kv.second);
    }
    // The settings must be written before Initialise, as the new instance takes its interaction
    // level from them. The returned reference is good only until the next Finalise or Initialise,
    // including the one in a later call of open.
    TrkTrackerGUIC& open(const SettingsT& p_Settings) {
        set(p_Settings);
        TrkTrackerGUIC::Initialise();
        return TrkTrackerGUIC::Instance();
    }
    // Reads the list by index and joins text and id, for example "Tracking#1". An empty list gives
    // an empty vector.
    static ListT items(ngi_ProgressInteractionI* p_Status, ngi_StatusItemT p_List) {
        ListT out;
        for (int i = 0; i < p_Status->GetNStatusItems(p_List); ++i) {
            out.push_back(std::string(p_Status->GetStatusItemText(p_List, i).GetText()) + "#" +
                          std::to_string(p_Status->GetStatusItemID(p_List, i)));
        }
        return out;
    }

    TrkManagerMakersT m_saved = {};
};

TEST_F(TrkTrackerGUITest, InteractionLevels) {
    // Levels are matched without regard to case. An empty or unknown level yields no manager, and
    // then the start question answers no, which stops the run. Cancelling is allowed only at FULL,
    // and changing the visibility only at Status and auto.
    const struct {
        const char* m_level;
        const char* m_kind;
        bool m_show;
        bool m_allowShow;
        bool m_allowCancel;
        bool m_goesOn;
    } rows[] = {
        {"FULL", "terminal", true, false, true, true},
        {"full", "terminal", true, false, true, true},
        {"Status", "status(terminal)", true, true, false, true},
        {"auto", "status(terminal)", true, true, false, true},
        {"QuIeT", "quiet(terminal)", false, false, false, true},
        {"", "none", false, false, false, false},
        {"loud", "none", false, false, false, false},
    };
    for (const auto& row : rows) {
        trktest::PrefEnvT env;
        TrkTrackerGUIC& gui = open({{"UserInteractionLevel", row.m_level}});
        EXPECT_EQ(row.m_kind, kindOf(gui.GetInteractionManager())) << row.m_level;
        EXPECT_EQ(row.m_show, gui.GetShow() != 0) << row.m_level;
        EXPECT_EQ(row.m_allowShow, gui.GetAllowShow() != 0) << row.m_level;
        EXPECT_EQ(row.m_allowCancel, gui.GetAllowCancel() != 0) << row.m_level;
        // The base query answers with its default, OK.
        EXPECT_EQ(row.m_goesOn, gui.DisplayStartupWindow() != 0) << row.m_level;
        // Without a manager the context has no user interface to compare with, so the two levels
        // that give "none" skip this.
        if (gui.GetInteractionManager() != nullptr) {
            EXPECT_EQ(gui.GetInteractionManager(), &SXContextC::Current().GetUI());
        }
        // Finalised inside the loop, so that a leak or a stale context entry is reported against
        // the level that caused it.
        TrkTrackerGUIC::Finalise();
        EXPECT_EQ(0, KindManagerT::s_live) << row.m_level;
        // The deleted manager is no longer the context's.
        EXPECT_FALSE(SXContextC::Current().HasUI()) << row.m_level;
    }
}

TEST_F(TrkTrackerGUITest, WithoutManagerKindsEveryLevelHasNone) {
    // Takes effect at the next Initialise, so it has to come before open.
    TrkTrackerGUIC::SetManagerMakers(c_NoMakers);
    for (const char* level : {"FULL", "STATUS", "AUTO", "QUIET"}) {
        TrkTrackerGUIC& gui = open({{"UserInteractionLevel", level}});
        EXPECT_EQ(nullptr, gui.GetInteractionManager()) << level;
        EXPECT_FALSE(gui.DisplayStartupWindow()) << level;
        // Everything else does nothing and does not fail.
        gui.DisplayStatusWindow();
        // Still null after DisplayStatusWindow: there is no manager to supply a progress
        // interaction.
        EXPECT_EQ(nullptr, gui.GetStatus());
        gui.NextStatusItem(1);
        gui.SetProgressMax(5);
        gui.IncrementProgress();
        gui.SetShow(0);
        gui.FlushMessageQueue();
        gui.DisplayFinishedWindow();
        gui.DisplayErrorWindow();
    }
}

TEST_F(TrkTrackerGUITest, TaskList) {
    // Ids follow the position in the list and are not fixed per task: Upload is 4 behind Compress,
    // but 3 when Compress is off. The last row shows that "no" and an empty value both count as
    // off.
    const struct {
        SettingsT m_set;
        ListT m_tasks;
    } rows[] = {
        {{{"Compress", "True"}, {"Upload", "True"}},
         {"Initialization#0", "Tracking#1", "Generate inventory#2", "Compress inventory#3",
          "Upload inventory#4"}},
        {{{"Compress", "False"}, {"Upload", "True"}},
         {"Initialization#0", "Tracking#1", "Generate inventory#2", "Upload inventory#3"}},
        {{{"Compress", "no"}, {"Upload", ""}}, {"Initialization#0", "Tracking#1", "Generate inventory#2"}},
    };
    for (const auto& row : rows) {
        trktest::PrefEnvT env;
        SettingsT settings = row.m_set;
        settings.push_back({"UserInteractionLevel", "STATUS"});
        TrkTrackerGUIC& gui = open(settings);
        // Before the status window every progress call is a no-op.
        gui.NextStatusItem(1);
        // If this early value were kept, the check for progress 0 further down would fail.
        gui.SetProgress(3);
        gui.DisplayStatusWindow();
        ngi_ProgressInteractionI* status = gui.GetStatus();
        ASSERT_NE(nullptr, status);
        EXPECT_EQ(row.m_tasks, items(status, SXL_TASK));
        EXPECT_EQ(0, status->GetActiveStatusItemIndex(SXL_TASK));
        EXPECT_EQ(0, status->GetProgress());
        EXPECT_STREQ("Gathering inventory", status->GetStatusText().GetText());
        // No cancel action below FULL.
        EXPECT_EQ(nullptr, status->GetCancelAction());
        TrkTrackerGUIC::Finalise();
    }
}

TEST_F(TrkTrackerGUITest, SubTaskList) {
    const struct {
        SettingsT m_set;
        ListT m_subTasks;
    } rows[] = {
        {{{"InventoryType", "machine"}, {"Hardware", "True"}}, {"Hardware#0", "Searching for software#1"}},
        {{{"InventoryType", "Machine"}, {"Hardware", "False"}}, {"Searching for software#0"}},
        {{{"InventoryType", "User"}, {"UserHardware", "yes"}, {"TrackFilesInUserInventory", "True"}},
         {"Hardware#0", "Searching for software#1"}},
        {{{"InventoryType", "User"}}, {}},
        {{{"InventoryType", "User"},
          {"IncludeRegistryKey", "k"},
          {"MSI", "True"},
          {"CorvanePackages", "True"},
          {"Security", "True"},
          {"IncludeDirectory", "/opt"}},
         {"Windows registry#0", "Windows Installer#1", "Brevant packages#2", "Security patches#3",
          "Software#4"}},
    };
    for (const auto& row : rows) {
        // Fresh preferences for each row. Without them the UserHardware and
        // TrackFilesInUserInventory set by the third row would still hold in the fourth, which
        // expects no sub-tasks.
        trktest::PrefEnvT env;
        SettingsT settings = row.m_set;
        settings.push_back({"UserInteractionLevel", "AUTO"});
        TrkTrackerGUIC& gui = open(settings);
        gui.DisplayStatusWindow();
        ngi_ProgressInteractionI* status = gui.GetStatus();
        ASSERT_NE(nullptr, status);
        // The sub-tasks are read after this move because they belong to Tracking, task 1; the
        // status window opens on Initialization, task 0.
        gui.NextStatusItem(1);
        EXPECT_EQ(1, status->GetActiveStatusItemIndex(SXL_TASK));
        EXPECT_EQ(row.m_subTasks, items(status, SXL_SUBTASK));
        // An empty list has no active item worth checking.
        if (!row.m_subTasks.empty()) {
            EXPECT_EQ(0, status->GetActiveStatusItemIndex(SXL_SUBTASK));
        }
        TrkTrackerGUIC::Finalise();
    }
}

// The state after each call: active task, sub-task count and active sub-task.
struct StepT {
    // The argument passed to NextStatusItem; the other three members are what is expected after
    // the call. A sub-task of -1 means the list is empty and the active index is not checked.
    bool m_success;
    int m_task;
    int m_subTasks;
    int m_subTask;
};

TEST_F(TrkTrackerGUITest, NextStatusItemMoves) {
    // In the first row, call 1 enters Tracking with sub-task 0 active and call 2 moves to sub-task
    // 1. Call 3 only empties the sub-task list, with Tracking still active, and call 4 moves on to
    // task 2. Call 5 finds no further task and stays. Without sub-tasks the emptying step falls
    // away, so the second call already reaches task 2.
    const struct {
        const char* m_name;
        SettingsT m_set;
        std::vector<StepT> m_steps;
    } rows[] = {
        {"two sub-tasks, all succeed",
         {{"InventoryType", "Machine"}, {"Hardware", "True"}, {"Compress", "False"}, {"Upload", "False"}},
         {{true, 1, 2, 0}, {true, 1, 2, 1}, {true, 1, 0, -1}, {true, 2, 0, -1}, {true, 2, 0, -1}}},
        {"a failed sub-task stays and fails the task",
         {{"InventoryType", "Machine"}, {"Hardware", "True"}, {"Compress", "False"}, {"Upload", "False"}},
         {{true, 1, 2, 0}, {false, 1, 2, 0}}},
        {"no sub-task: Tracking closes at once",
         {{"InventoryType", "User"}, {"Compress", "False"}, {"Upload", "False"}},
         {{true, 1, 0, -1}, {true, 2, 0, -1}}},
        {"failure on the last task does not move",
         {{"InventoryType", "User"}, {"Compress", "False"}, {"Upload", "False"}},
         {{true, 1, 0, -1}, {true, 2, 0, -1}, {false, 2, 0, -1}}},
    };
    for (const auto& row : rows) {
        trktest::PrefEnvT env;
        SettingsT settings = row.m_set;
        settings.push_back({"UserInteractionLevel", "FULL"});
        TrkTrackerGUIC& gui = open(settings);
        gui.DisplayStatusWindow();
        ngi_ProgressInteractionI* status = gui.GetStatus();
        ASSERT_NE(nullptr, status);
        int n = 0;
        for (const StepT& step : row.m_steps) {
            gui.NextStatusItem(step.m_success);
            EXPECT_EQ(step.m_task, status->GetActiveStatusItemIndex(SXL_TASK)) << row.m_name << " " << n;
            EXPECT_EQ(step.m_subTasks, status->GetNStatusItems(SXL_SUBTASK)) << row.m_name << " " << n;
            if (step.m_subTask >= 0) {
                EXPECT_EQ(step.m_subTask, status->GetActiveStatusItemIndex(SXL_SUBTASK))
                    << row.m_name << " " << n;
            }
            // The cancel action survives every move.
            EXPECT_EQ(&TrkTrackerGUIC::CancelFunction, status->GetCancelAction()) << row.m_name;
            ++n;
        }
        // The row is picked by its name. Renaming it in the table without changing this text would
        // silently skip the two checks.
        if (std::string(row.m_name) == "a failed sub-task stays and fails the task") {
            EXPECT_FALSE(status->GetStatusItemState(SXL_TASK, 1));
            EXPECT_FALSE(status->GetStatusItemState(SXL_SUBTASK, 0));
        }
        TrkTrackerGUIC::Finalise();
    }
}

TEST_F(TrkTrackerGUITest, Cancellation) {
    TrkTrackerGUIC& gui = open({{"UserInteractionLevel", "FULL"}});
    // Set before the window opens, so that the clearing below can be observed.
    TrkTrackerGUIC::CancelFunction();
    EXPECT_TRUE(TrkTrackerGUIC::IsCancelled());
    // Opening the status window with cancellation allowed clears the flag and
    // hands the progress interaction the cancel action.
    gui.DisplayStatusWindow();
    EXPECT_FALSE(TrkTrackerGUIC::IsCancelled());
    // Goes through the action the status window was given, which shows that it ends in the same
    // flag as the direct call above.
    gui.GetStatus()->Cancel();
    EXPECT_TRUE(TrkTrackerGUIC::IsCancelled());
    // The flag survives Finalise; a status window without cancellation
    // leaves it.
    TrkTrackerGUIC::Finalise();
    EXPECT_TRUE(TrkTrackerGUIC::IsCancelled());
    open({{"UserInteractionLevel", "STATUS"}}).DisplayStatusWindow();
    EXPECT_TRUE(TrkTrackerGUIC::IsCancelled());
    TrkTrackerGUIC::Finalise();
    // Only opening a window that allows cancelling resets the flag, so a new FULL run does not
    // start out cancelled.
    open({{"UserInteractionLevel", "FULL"}}).DisplayStatusWindow();
    EXPECT_FALSE(TrkTrackerGUIC::IsCancelled());
}

TEST_F(TrkTrackerGUITest, InstanceLifecycle) {
    // Finalise with no instance, and twice in a row, must be harmless, since TearDown calls it
    // after tests that have already finalised.
    TrkTrackerGUIC::Finalise();
    TrkTrackerGUIC::Finalise();
    TrkTrackerGUIC& first = open({{"UserInteractionLevel", "QUIET"}});
    // Two managers: the quiet one and the terminal one it wraps.
    EXPECT_EQ(2, KindManagerT::s_live);
    // Replaces the instance without a Finalise in between. The count stays at 2, where a leak
    // would make it 4. The reference first dangles from here on, so the instance is fetched again
    // below.
    TrkTrackerGUIC::Initialise();
    EXPECT_EQ(2, KindManagerT::s_live) << "the first instance and its managers are gone";
    (void)first;
    // SetShow only where showing may change.
    TrkTrackerGUIC& quietGui = TrkTrackerGUIC::Instance();
    // Quiet starts hidden and does not allow showing, so the request is ignored. At STATUS, below,
    // the same call takes effect.
    quietGui.SetShow(1);
    EXPECT_FALSE(quietGui.GetShow());
    TrkTrackerGUIC& statusGui = open({{"UserInteractionLevel", "STATUS"}});
    statusGui.SetShow(0);
    EXPECT_FALSE(statusGui.GetShow());
}

}  // namespace

namespace {

TEST_F(TrkTrackerGUITest, ClosingAndErrorWindows) {
    trktest::PrefEnvT env;
    trktest::LogCaptureT log;
    TrkTrackerGUIC& gui = open({{"UserInteractionLevel", "QUIET"}});
    gui.DisplayFinishedWindow();
    {
        // Scoped so that the buffer covers just the two DisplayErrorWindow calls and the error
        // raised between them.
        trktest::ErrorBufferT errors;
        gui.DisplayErrorWindow();  // an empty buffer shows nothing
        // The code reappears in the logged text as s189m265: 0xBD is 189 and 0x0109 is 265. The
        // argument "-q" fills the %1$s placeholder.
        Error(0xE0BD0109, "\001\001e\001'%1$s' is not a valid command-line option.", ArgListC("-q"));
        gui.DisplayErrorWindow();
    }
    const std::string text = log.text();
    EXPECT_TRUE(trktest::inOrder(text, {"MESSAGE: Completed inventory",
                                       "Brevant has successfully generated an inventory of hardware and "
                                       "software on your computer.",
                                       "ERROR: Error (s189m265)", "'-q' is not a valid command-line option."}))
        << text;
    // Counts the occurrences of "ERROR: ", resuming one character after each hit. Exactly one
    // proves that the call on the empty buffer logged no error, which the order check above would
    // not notice.
    EXPECT_EQ(1u, [&] {
        size_t n = 0;
        for (size_t at = text.find("ERROR: "); at != std::string::npos; at = text.find("ERROR: ", at + 1)) ++n;
        return n;
    }()) << text;
}

}  // namespace
