// The frozen slot orders: the manager, the kinds, the progress interface,
// output strings and string managers.
#include <gtest/gtest.h>

#include <cstdarg>

#include "common/testsupport/SlotTable.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_HandlerC.h"
#include "ngilib/ngi_ImageInteractionI.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_LogInteractionI.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_StringManagerC.h"
#include "ngilib/ngi_TrayIconInteractionI.h"

namespace {

// Slots 0 and 1 are the two destructors where a class has them.
const long c_afterDestructors = 2;

// A call through an interface picks its function by position in the virtual table. A virtual
// function added or moved in the middle shifts those after it, and callers built against the old
// order would then call the wrong one. No offset is passed in this test, as these two tables do
// not start with destructors.
TEST(SlotOrder, OutputStringAndStringManager) {
    testsupport::expectSlots({
        SLOT(ngi_OutputStringI, Copy),
        SLOT_AS(ngi_OutputStringI, operator BooleanT, BooleanT (ngi_OutputStringI::*)() const),
        SLOT(ngi_OutputStringI, GetText),
        SLOT(ngi_OutputStringI, SetText),
        SLOT(ngi_OutputStringI, GetTruncator),
        SLOT(ngi_OutputStringI, SetTruncator),
    });
    // FormOutputStringVA has three overloads, so its bare name does not say which is meant. Each
    // typedef spells out one signature, and SLOT_AS uses it to pick that overload. This one writes
    // to an output string and takes the set and the message number as two ints.
    typedef JexResultT (ngi_StringManagerI::*BySetT)(ngi_OutputStringI*, sxk_StringTruncatorI*, int, int,
                                                      const char*, va_list);
    // The overload that returns the string by value, so it has no output pointer in front and no
    // result code.
    typedef ngi_OutputStringC (ngi_StringManagerI::*ValueT)(sxk_StringTruncatorI*, int, int, const char*,
                                                             va_list);
    // Takes one ErrorT in place of the two ints. It must stay third, after the two forms with set
    // and message.
    typedef JexResultT (ngi_StringManagerI::*ByCodeT)(ngi_OutputStringI*, sxk_StringTruncatorI*, ErrorT,
                                                       const char*, va_list);
    testsupport::expectSlots({
        SLOT_AS(ngi_StringManagerI, FormOutputStringVA, BySetT),
        SLOT_AS(ngi_StringManagerI, FormOutputStringVA, ValueT),
        SLOT_AS(ngi_StringManagerI, FormOutputStringVA, ByCodeT),
    });
}

// Counting starts after the two destructors, so ObtainObject has slot 2 and ProcessMessage, the
// twelfth entry, slot 13. IsGUIVisible, SetShowGUI and CanHideGUI have bodies of their own, as the
// test managers get by without overriding them, but they hold their places in the order all the
// same.
TEST(SlotOrder, InteractionManager) {
    testsupport::expectSlots(
        {
            SLOT(ngi_InteractionManagerI, ObtainObject),
            SLOT(ngi_InteractionManagerI, ReleaseObject),
            SLOT(ngi_InteractionManagerI, ObtainImageInteraction),
            SLOT(ngi_InteractionManagerI, ReleaseImageInteraction),
            SLOT(ngi_InteractionManagerI, ObtainStringManager),
            SLOT(ngi_InteractionManagerI, ReleaseStringManager),
            SLOT(ngi_InteractionManagerI, Flush),
            SLOT(ngi_InteractionManagerI, GetInteractionLevel),
            SLOT(ngi_InteractionManagerI, IsGUIVisible),
            SLOT(ngi_InteractionManagerI, SetShowGUI),
            SLOT(ngi_InteractionManagerI, CanHideGUI),
            SLOT(ngi_InteractionManagerI, ProcessMessage),
        },
        c_afterDestructors);
    // Its one function comes straight after the destructors, in slot 2.
    testsupport::expectSlots({SLOT(ngi_HandlerC, RunHandler)}, c_afterDestructors);
    // This is the base of the interaction kinds: GetClassId takes slot 2 in each of them, and
    // their own functions follow it.
    testsupport::expectSlots({SLOT(ngi_InteractionI, GetClassId)}, c_afterDestructors);
}

TEST(SlotOrder, Kinds) {
    // Works out to 3: slots 0 and 1 for the destructors, 2 for the inherited GetClassId. A new
    // virtual function in the base would move this start for all kinds at once.
    const long first = c_afterDestructors + 1;  // after GetClassId
    testsupport::expectSlots({SLOT(ngi_InformInteractionI, FlushErrorBuffer), SLOT(ngi_InformInteractionI, Report)},
                             first);
    // Slots 3 to 8. New questions can only go after the last one without moving the others.
    testsupport::expectSlots(
        {
            SLOT(ngi_QueryInteractionI, AskQuestion),
            SLOT(ngi_QueryInteractionI, AskTableQuestion),
            SLOT(ngi_QueryInteractionI, AskCheckboxQuestion),
            SLOT(ngi_QueryInteractionI, AskTableAndCheckboxQuestion),
            SLOT(ngi_QueryInteractionI, AskScrollableTextQuestion),
            SLOT(ngi_QueryInteractionI, AskRadioSelectionQuestion),
        },
        first);
    // Slots 3 to 7. FindPassword and SavePassword, which the saved-credential tests reach through
    // a subclass, are not among the slots checked here.
    testsupport::expectSlots(
        {
            SLOT(ngi_AuthRequestInteractionI, GetAuthorisation),
            SLOT(ngi_AuthRequestInteractionI, GetAuthorisationWithCheckBox),
            SLOT(ngi_AuthRequestInteractionI, ResetPasswordList),
            SLOT(ngi_AuthRequestInteractionI, RemovePasswordList),
            SLOT(ngi_AuthRequestInteractionI, SetPasswordListImpl),
        },
        first);
    testsupport::expectSlots({SLOT(ngi_FileSystemInteractionI, SelectDirectory)}, first);
    testsupport::expectSlots({SLOT(ngi_LogInteractionI, Log)}, first);
    // Slots 3 to 8. Init and Update are also names in the progress interface, where they stand at
    // other positions, so the two tables cannot stand in for each other.
    testsupport::expectSlots(
        {
            SLOT(ngi_ImageInteractionI, Init),
            SLOT(ngi_ImageInteractionI, Create),
            SLOT(ngi_ImageInteractionI, Show),
            SLOT(ngi_ImageInteractionI, Update),
            SLOT(ngi_ImageInteractionI, Destroy),
            SLOT(ngi_ImageInteractionI, CycleThroughImageList),
        },
        first);
    // Slot 3, the function through which a progress heading reaches the tray icon.
    testsupport::expectSlots({SLOT(ngi_TrayIconInteractionI, SetText)}, first);
    // The ids are what a caller passes to ObtainObject to say which kind it wants, so both sides
    // must agree on the numbers. They run from 0 to 6 and then jump to 9; the numbers are written
    // out here so that adding or reordering a kind cannot change them unnoticed.
    struct ClassIdT {
        unsigned long id, expected;
    } ids[] = {{ngi_InformInteractionI::ClassId(), 0},  {ngi_QueryInteractionI::ClassId(), 1},
               {ngi_AuthRequestInteractionI::ClassId(), 2}, {ngi_FileSystemInteractionI::ClassId(), 3},
               {ngi_LogInteractionI::ClassId(), 4},     {ngi_ProgressInteractionI::ClassId(), 5},
               {ngi_ImageInteractionI::ClassId(), 6},   {ngi_TrayIconInteractionI::ClassId(), 9}};
    for (const ClassIdT& c : ids) EXPECT_EQ(c.id, c.expected);
}

// The progress interface's own slots, in order after GetClassId.
class ProgressSlotsT : public ngi_ProgressInteractionI {
public:
    // The check is a static member of a subclass because StatusItemListChanged is protected: a
    // pointer to it can be formed only inside a derived class, and only by naming it through that
    // class. This is why the last entry reads ProgressSlotsT while the others name the interface.
    // No object of this class is needed.
    static void check() {
        // The 46 entries take slots 3 to 48. The functions that change something come first, with
        // GetCancelAction next to its setter, then the ones that read, and the protected hook
        // last. A function added at the end leaves the numbers of the rest as they are.
        testsupport::expectSlots(
            {
                SLOT(ngi_ProgressInteractionI, InitVersionInfo),
                SLOT(ngi_ProgressInteractionI, Init),
                SLOT(ngi_ProgressInteractionI, Update),
                SLOT(ngi_ProgressInteractionI, Cancel),
                SLOT(ngi_ProgressInteractionI, SetWindowHeading),
                SLOT(ngi_ProgressInteractionI, SetHeading),
                SLOT(ngi_ProgressInteractionI, SetSubheading),
                SLOT(ngi_ProgressInteractionI, SetTaskType),
                SLOT(ngi_ProgressInteractionI, SetProgressMin),
                SLOT(ngi_ProgressInteractionI, SetProgressMax),
                SLOT(ngi_ProgressInteractionI, SetProgress),
                SLOT(ngi_ProgressInteractionI, ResetProgress),
                SLOT(ngi_ProgressInteractionI, IncrementProgress),
                SLOT(ngi_ProgressInteractionI, SetProgressText),
                SLOT(ngi_ProgressInteractionI, SetStatusText),
                SLOT(ngi_ProgressInteractionI, ForceStatusDisplayVisible),
                SLOT(ngi_ProgressInteractionI, Enable),
                SLOT(ngi_ProgressInteractionI, SetMeasurementType),
                SLOT(ngi_ProgressInteractionI, SetTimeBasepoint),
                SLOT(ngi_ProgressInteractionI, SetCancelAction),
                SLOT(ngi_ProgressInteractionI, GetCancelAction),
                SLOT(ngi_ProgressInteractionI, AddStatusItem),
                SLOT(ngi_ProgressInteractionI, SetActiveStatusItem),
                SLOT(ngi_ProgressInteractionI, SetActiveStatusItemCompleted),
                SLOT(ngi_ProgressInteractionI, SetActiveStatusItemState),
                SLOT(ngi_ProgressInteractionI, ClearStatusItems),
                SLOT(ngi_ProgressInteractionI, EnableStatusItemLists),
                SLOT(ngi_ProgressInteractionI, EnableDownloadInformation),
                SLOT(ngi_ProgressInteractionI, UpdateSplashScreen),
                SLOT(ngi_ProgressInteractionI, GetWindowHeading),
                SLOT(ngi_ProgressInteractionI, GetHeading),
                SLOT(ngi_ProgressInteractionI, GetSubheading),
                SLOT(ngi_ProgressInteractionI, GetTaskType),
                SLOT(ngi_ProgressInteractionI, GetProgressMin),
                SLOT(ngi_ProgressInteractionI, GetProgressMax),
                SLOT(ngi_ProgressInteractionI, GetProgress),
                SLOT(ngi_ProgressInteractionI, GetProgressText),
                SLOT(ngi_ProgressInteractionI, GetNStatusItems),
                SLOT(ngi_ProgressInteractionI, GetStatusItemText),
                SLOT(ngi_ProgressInteractionI, GetStatusItemID),
                SLOT(ngi_ProgressInteractionI, GetStatusItemState),
                SLOT(ngi_ProgressInteractionI, GetActiveStatusItemIndex),
                SLOT(ngi_ProgressInteractionI, IsActiveStatusItemCompleted),
                SLOT(ngi_ProgressInteractionI, GetStatusText),
                SLOT(ngi_ProgressInteractionI, IsForcedVisible),
                SLOT(ProgressSlotsT, StatusItemListChanged),
            },
            c_afterDestructors + 1);
    }
};

// Only calls the static check, which has the access this test body lacks.
TEST(SlotOrder, Progress) { ProgressSlotsT::check(); }

}  // namespace
