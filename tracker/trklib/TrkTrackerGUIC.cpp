/*
 * Shows the progress of an inventory run through an interaction manager, picked once in the
 * constructor from the interaction level preference. One instance exists at a time, made by
 * Initialise and destroyed by Finalise. DisplayStatusWindow obtains the progress object and fills
 * its task list; NextStatusItem then moves through that list, and the text and progress setters
 * write to the same object. Until that object exists those calls do nothing, and without a manager
 * the display methods return at once, so callers need not know the level. A cancel request travels
 * the other way, through a static flag that the run polls with IsCancelled.
 */
#include "tracker/trklib/TrkTrackerGUIC.h"

#include "common/cmnlib/assert.h"
#include "common/string/api/StringArrayC.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_StatusItemC.h"
#include "ngilib/ngi_StringManagerC.h"
#include "ngilib/ngi_Types.h"
#include "sxklib/SXContextC.h"

// Owned here: set by Initialise, cleared and deleted by Finalise.
TrkTrackerGUIC* TrkTrackerGUIC::s_CurrentGUI = nullptr;
// Static because the cancel action is a plain function without an object; the type allows the flag
// to be set even from a signal handler.
volatile std::sig_atomic_t TrkTrackerGUIC::s_Cancel = 0;

// The makers of the build (TrkManagerMakers.cpp).
extern const TrkManagerMakersT c_TrkBuiltManagerMakers;

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// Copied from the build's makers on first use, then changeable through the returned reference. The
// constructor alone reads them, so a replacement affects the next instance and not the current
// one.
TrkManagerMakersT& makers() {
    static TrkManagerMakersT s_makers = c_TrkBuiltManagerMakers;
    return s_makers;
}

// A message code with the default text that is handed along with it when the string manager forms
// the output.
struct TextT {
    ErrorT m_code;
    const char* m_text;
};

const TextT c_StartQuestion = {
    0xE0BD00D3,
    "\001\001i\001Brevant will generate an inventory of hardware and software on your "
    "computer.\n\nDo you wish to continue?"};
const TextT c_StartHeading = {0xE0BD00D2, "\001\001i\001Gathering inventory"};
const TextT c_StatusText = {0xE0BD00F0, "\001\001i\001Gathering inventory"};
const TextT c_WaitingText = {0xE0BD00F3,
                             "\001\001i\001Waiting for another inventory run to finish"};
// The order matters: NextStatusItem builds the subtasks when the task at index 1, the tracking,
// becomes active. A task put in front of it would move the subtasks to the wrong phase.
const TextT c_Tasks[] = {
    {0xE0BD00C8, "\001\001i\001Initialization"},
    {0xE0BD00C9, "\001\001i\001Tracking"},
    {0xE0BD00CF, "\001\001i\001Generate inventory"},
};
const TextT c_TaskCompress = {0xE0BD00CE, "\001\001i\001Compress inventory"};
const TextT c_TaskUpload = {0xE0BD00D0, "\001\001i\001Upload inventory"};
const TextT c_SubHardware = {0xE0BD00CA, "\001\001i\001Hardware"};
const TextT c_SubSearching = {0xE0BD00F5, "\001\001i\001Searching for software"};
const TextT c_SubRegistry = {0xE0BD00CB, "\001\001i\001Windows registry"};
const TextT c_SubInstaller = {0xE0BD00CC, "\001\001i\001Windows Installer"};
const TextT c_SubPackages = {0xE0BD00D1, "\001\001i\001Brevant packages"};
const TextT c_SubPatches = {0xE0BD00FC, "\001\001i\001Security patches"};
const TextT c_SubSoftware = {0xE0BD00CD, "\001\001i\001Software"};
const TextT c_FinishedText = {
    0xE0BD00DD,
    "\001\001i\001Brevant has successfully generated an inventory of hardware and software on "
    "your computer."};
const TextT c_FinishedHeading = {0xE0BD00DC, "\001\001i\001Completed inventory"};

// The manager's string manager for the life of one operation (a plain one
// when the manager has none).
class StringsT {
  public:
    explicit StringsT(ngi_InteractionManagerI& p_Manager)
        : m_manager(p_Manager), m_strings(p_Manager.ObtainStringManager()) {}
    // Only a string manager that was really obtained is given back; the plain fallback is a member
    // and goes with this object.
    ~StringsT() {
        if (m_strings != nullptr) m_manager.ReleaseStringManager();
    }
    ngi_OutputStringC text(const TextT& p_Text) {
        ngi_StringManagerI& strings =
            m_strings != nullptr ? *m_strings : static_cast<ngi_StringManagerI&>(m_plain);
        return strings.FormOutputString(nullptr, p_Text.m_code, p_Text.m_text);
    }

  private:
    ngi_InteractionManagerI& m_manager;
    ngi_StringManagerI* m_strings;
    ngi_StringManagerC m_plain;
};

}  // namespace

const TrkManagerMakersT& TrkTrackerGUIC::GetManagerMakers() { return makers(); }

void TrkTrackerGUIC::SetManagerMakers(const TrkManagerMakersT& p_Makers) { makers() = p_Makers; }

// The old instance goes first, so its destructor has withdrawn its manager from the context before
// the new constructor registers another.
void TrkTrackerGUIC::Initialise() {
    Finalise();
    s_CurrentGUI = new TrkTrackerGUIC();
}

// The pointer is cleared before the delete, so nothing that runs during destruction can reach the
// dying instance through it. Calling this with no instance, or twice, does no harm.
void TrkTrackerGUIC::Finalise() {
    TrkTrackerGUIC* current = s_CurrentGUI;
    s_CurrentGUI = nullptr;
    delete current;
}

TrkTrackerGUIC& TrkTrackerGUIC::Instance() {
    if (s_CurrentGUI == nullptr) {
        assertFatal("s_CurrentGUI", __FILE__, __LINE__);
        // Only reached when assertions continue: a fresh instance.
        Initialise();
    }
    return *s_CurrentGUI;
}

// Does no more than store the flag; the run has to ask IsCancelled and stop by itself.
void TrkTrackerGUIC::CancelFunction() { s_Cancel = 1; }

BooleanT TrkTrackerGUIC::IsCancelled() { return s_Cancel != 0; }

TrkTrackerGUIC::TrkTrackerGUIC()
    : m_Preferences(),
      m_Show(0),
      m_ShowIcon(0),
      m_AllowShow(0),
      m_AllowCancel(0),
      m_InteractionManager(nullptr),
      m_Status(nullptr),
      m_WindowTitle() {
    const StringC level = m_Preferences.GetValue(TrkPreferencesC::c_UserInteractionLevel, 1);
    m_ShowIcon = m_Preferences.GetBoolean(TrkPreferencesC::c_ShowIcon, 0);

    const TrkManagerMakersT& make = makers();
    // Made before the level is looked at, so each branch below must either keep it, hand it to
    // another maker or delete it. A new level has to do the same or the terminal manager leaks.
    ngi_InteractionManagerI* terminal = make.m_Terminal != nullptr ? make.m_Terminal() : nullptr;
    // At this level m_AllowShow stays 0, so SetShow cannot hide the output, and this is the one
    // level that allows cancelling.
    if (level.equalCI(ascii("FULL"))) {
        m_InteractionManager = terminal;
        m_Show = 1;
        m_AllowCancel = 1;
    } else if (level.equalCI(ascii("STATUS")) || level.equalCI(ascii("AUTO"))) {
        // The status manager is built on top of the terminal one, so it needs both its maker and a
        // terminal. If either is absent there is no manager, and the display methods do nothing.
        if (make.m_Status != nullptr && terminal != nullptr) {
            m_InteractionManager = make.m_Status(terminal, 0);
        } else {
            delete terminal;
        }
        m_Show = 1;
        m_AllowShow = 1;
    } else if (level.equalCI(ascii("QUIET"))) {
        // Unlike the status maker, this one is called even when terminal is null. m_Show stays 0
        // here, so updates are sent as not shown.
        if (make.m_Quiet != nullptr) {
            m_InteractionManager = make.m_Quiet(terminal);
        } else {
            delete terminal;
        }
    } else {
        // An unknown level leaves the object without a manager: no questions, no status and no
        // messages.
        delete terminal;
    }
    // Paired with ForgetUI in the destructor.
    if (m_InteractionManager != nullptr) SXContextC::Current().SetUI(*m_InteractionManager);
    if (m_ShowIcon) ShowSystemTrayIcon(m_WindowTitle);
}

// The order is fixed: the status object goes back to the manager that gave it, the context forgets
// the manager, and only then is it deleted. m_Status is set only through a manager, so a non-null
// m_Status means the manager is there too.
TrkTrackerGUIC::~TrkTrackerGUIC() {
    if (m_ShowIcon) DestroySystemTrayIcon();
    if (m_Status != nullptr) m_InteractionManager->ReleaseObject(m_Status);
    if (m_InteractionManager != nullptr) SXContextC::Current().ForgetUI(*m_InteractionManager);
    delete m_InteractionManager;
}

// Asks whether to go on and returns true for OK alone. With no manager or no query object it
// returns 0, the same value as a refusal, so a caller cannot tell the two apart.
BooleanT TrkTrackerGUIC::DisplayStartupWindow() {
    if (m_InteractionManager == nullptr) return 0;
    ngi_QueryInteractionI* query = static_cast<ngi_QueryInteractionI*>(
        m_InteractionManager->ObtainObject(ngi_QueryInteractionI::ClassId()));
    if (query == nullptr) return 0;
    int answer = RESPONSE_CANCEL;
    {
        // The inner block ends the strings' life, and so returns the string manager, before the
        // query object is released.
        StringsT strings(*m_InteractionManager);
        const ngi_OutputStringC question = strings.text(c_StartQuestion);
        const ngi_OutputStringC heading = strings.text(c_StartHeading);
        answer = query->AskQuestion(RESPONSE_OK | RESPONSE_CANCEL, RESPONSE_OK, &question, &heading,
                                    nullptr, nullptr, nullptr);
    }
    m_InteractionManager->ReleaseObject(query);
    return answer == RESPONSE_OK;
}

// Takes effect once per instance: m_Status is kept until the destructor, so a later call returns
// at once and the task list is not filled twice.
void TrkTrackerGUIC::DisplayStatusWindow() {
    if (m_InteractionManager == nullptr || m_Status != nullptr) return;
    m_Status = static_cast<ngi_ProgressInteractionI*>(
        m_InteractionManager->ObtainObject(ngi_ProgressInteractionI::ClassId()));
    if (m_Status == nullptr) return;
    StringsT strings(*m_InteractionManager);
    m_Status->SetStatusText(strings.text(c_StatusText));
    // Ids run on without gaps, so they match the positions NextStatusItem counts in. The fixed
    // tasks take 0 to 2; with compression and upload on these get 3 and 4, with upload alone it
    // gets 3.
    int id = 0;
    for (const TextT& task : c_Tasks) m_Status->AddStatusItem(SXL_TASK, strings.text(task), id++);
    if (m_Preferences.GetBoolean(TrkPreferencesC::c_Compress, 0)) {
        m_Status->AddStatusItem(SXL_TASK, strings.text(c_TaskCompress), id++);
    }
    if (m_Preferences.GetBoolean(TrkPreferencesC::c_Upload, 0)) {
        m_Status->AddStatusItem(SXL_TASK, strings.text(c_TaskUpload), id++);
    }
    m_Status->SetActiveStatusItem(SXL_TASK, 0);
    m_Status->SetProgressMin(0);
    m_Status->SetProgressMax(0);
    m_Status->SetProgress(0);
    m_Status->SetMeasurementType(ngi_ProgressInteractionI::MEASURING_UNSPECIFIED);
    if (m_AllowCancel) {
        // Cleared before the action is installed: a request left from an earlier instance must not
        // cancel this run, and one made from here on must not be lost.
        s_Cancel = 0;
        m_Status->SetCancelAction(&TrkTrackerGUIC::CancelFunction);
    }
    m_Status->Update(m_Show);
}

// Uses a progress object of its own, released after one update, so m_Status stays null and
// DisplayStatusWindow can still set up the real list afterwards.
void TrkTrackerGUIC::DisplayWaitingWindow() {
    if (m_InteractionManager == nullptr) return;
    ngi_ProgressInteractionI* status = static_cast<ngi_ProgressInteractionI*>(
        m_InteractionManager->ObtainObject(ngi_ProgressInteractionI::ClassId()));
    if (status == nullptr) return;
    {
        StringsT strings(*m_InteractionManager);
        status->SetStatusText(strings.text(c_WaitingText));
    }
    status->Update(m_Show);
    m_InteractionManager->ReleaseObject(status);
}

void TrkTrackerGUIC::DisplayFinishedWindow() {
    if (m_InteractionManager == nullptr) return;
    ngi_InformInteractionI* inform = static_cast<ngi_InformInteractionI*>(
        m_InteractionManager->ObtainObject(ngi_InformInteractionI::ClassId()));
    if (inform == nullptr) return;
    {
        StringsT strings(*m_InteractionManager);
        const ngi_OutputStringC message = strings.text(c_FinishedText);
        const ngi_OutputStringC heading = strings.text(c_FinishedHeading);
        inform->Report(INFORM_MESSAGE, static_cast<long>(c_FinishedText.m_code), &message,
                       &heading, 0, nullptr, nullptr, nullptr);
    }
    m_InteractionManager->ReleaseObject(inform);
}

// Supplies no message of its own; it only asks the inform object to flush its error buffer.
void TrkTrackerGUIC::DisplayErrorWindow() {
    if (m_InteractionManager == nullptr) return;
    ngi_InformInteractionI* inform = static_cast<ngi_InformInteractionI*>(
        m_InteractionManager->ObtainObject(ngi_InformInteractionI::ClassId()));
    if (inform == nullptr) return;
    inform->FlushErrorBuffer(nullptr, 0, nullptr, nullptr, nullptr);
    m_InteractionManager->ReleaseObject(inform);
}

// Lists the parts of the tracking that the preferences turn on. It uses m_Status and the manager
// unchecked, which holds because NextStatusItem calls it only with a status object present.
void TrkTrackerGUIC::buildSubTasks() {
    TrkPreferencesC& p = m_Preferences;
    const StringC type = p.GetValue(TrkPreferencesC::c_InventoryType, 1);
    const bool machine = type.equalCI(TrkPreferencesC::c_MachineInventory);
    const bool user = type.equalCI(TrkPreferencesC::c_UserInventory);
    // The array from GetMultiValue belongs to the caller, so it is deleted here once its size is
    // known.
    auto hasValues = [&](const env_EnvOptsC& p_Option) {
        StringArrayC* values = p.GetMultiValue(p_Option, 1);
        const bool any = values->size() > 0;
        delete values;
        return any;
    };
    const struct {
        const TextT* m_text;
        bool m_shown;
    } items[] = {
        {&c_SubHardware, (machine && p.GetBoolean(TrkPreferencesC::c_Hardware, 0)) ||
                             (user && p.GetBoolean(TrkPreferencesC::c_UserHardware, 0))},
        {&c_SubSearching,
         machine || (user && p.GetBoolean(TrkPreferencesC::c_TrackFilesInUserInventory, 0))},
        {&c_SubRegistry, hasValues(TrkPreferencesC::c_IncludeRegistryKey)},
        {&c_SubInstaller, p.GetBoolean(TrkPreferencesC::c_MSI, 0) != 0},
        {&c_SubPackages, p.GetBoolean(TrkPreferencesC::c_CorvanePackages, 0) != 0},
        {&c_SubPatches, p.GetBoolean(TrkPreferencesC::c_Security, 0) != 0},
        {&c_SubSoftware, hasValues(TrkPreferencesC::c_IncludeDirectory)},
    };
    StringsT strings(*m_InteractionManager);
    // Only shown items use up an id. In a user inventory with user hardware off and file tracking
    // on, the search for software gets id 0 and the next shown item id 1.
    int id = 0;
    for (const auto& item : items) {
        if (item.m_shown) m_Status->AddStatusItem(SXL_SUBTASK, strings.text(*item.m_text), id++);
    }
    m_Status->SetActiveStatusItem(SXL_SUBTASK, 0);
}

// Ends the active step and, on success, starts the next. Subtasks come first: with three of them,
// two calls move to the second and third, the third call clears the list, and a fourth completes
// the tracking task itself. The run must therefore make one call for each shown subtask and one
// more for the task.
void TrkTrackerGUIC::NextStatusItem(BooleanT p_Success) {
    if (m_Status == nullptr) return;
    const int subTasks = m_Status->GetNStatusItems(SXL_SUBTASK);
    const int activeSub = m_Status->GetActiveStatusItemIndex(SXL_SUBTASK);
    // When no subtask was listed, or the list was cleared, the call counts for the task instead.
    if (subTasks > 0 && activeSub < subTasks) {
        m_Status->SetActiveStatusItemState(SXL_SUBTASK, p_Success);
        m_Status->SetActiveStatusItemCompleted(SXL_SUBTASK);
        if (p_Success) {
            if (activeSub < subTasks - 1) {
                // The cancel action is read before the active item changes and set again after it,
                // so cancelling keeps working whatever the change does to it.
                const ngi_CancelCB cancel = m_Status->GetCancelAction();
                m_Status->SetActiveStatusItem(SXL_SUBTASK, activeSub + 1);
                m_Status->SetCancelAction(cancel);
            } else {
                // Emptying the list is what sends the next call to the task branch.
                m_Status->ClearStatusItems(SXL_SUBTASK);
            }
        } else {
            // A failed subtask fails its task as well, and neither list moves on, so the display
            // stays at the step that failed.
            m_Status->SetActiveStatusItemState(SXL_TASK, 0);
            m_Status->SetActiveStatusItemCompleted(SXL_TASK);
        }
    } else {
        m_Status->SetActiveStatusItemState(SXL_TASK, p_Success);
        m_Status->SetActiveStatusItemCompleted(SXL_TASK);
        const int active = m_Status->GetActiveStatusItemIndex(SXL_TASK);
        // The last task is completed but nothing follows it: with three tasks, index 2 is not
        // below 2 and stays active. A failed task stays active too.
        if (p_Success && active < m_Status->GetNStatusItems(SXL_TASK) - 1) {
            const ngi_CancelCB cancel = m_Status->GetCancelAction();
            m_Status->SetActiveStatusItem(SXL_TASK, active + 1);
            // This comes before the cancel action is restored, because building the subtasks
            // changes an active item once more.
            if (m_Status->GetActiveStatusItemIndex(SXL_TASK) == 1) buildSubTasks();
            m_Status->SetCancelAction(cancel);
        }
    }
    m_Status->Update(m_Show);
}

void TrkTrackerGUIC::SetStatusText(const ngi_OutputStringC& p_Text) {
    if (m_Status == nullptr) return;
    m_Status->SetStatusText(p_Text);
    m_Status->Update(m_Show);
}

void TrkTrackerGUIC::SetProgressText(const ngi_OutputStringC& p_Text) {
    if (m_Status == nullptr) return;
    m_Status->SetProgressText(p_Text);
    m_Status->Update(m_Show);
}

void TrkTrackerGUIC::SetProgressMax(int p_Max) {
    if (m_Status == nullptr) return;
    m_Status->SetProgressMax(p_Max);
    m_Status->Update(m_Show);
}

void TrkTrackerGUIC::SetProgress(int p_Progress) {
    if (m_Status == nullptr) return;
    m_Status->SetProgress(p_Progress);
    m_Status->Update(m_Show);
}

void TrkTrackerGUIC::IncrementProgress() {
    if (m_Status == nullptr) return;
    m_Status->IncrementProgress(1);
    m_Status->Update(m_Show);
}

// Needs only the manager, so it also works before the status window is displayed.
void TrkTrackerGUIC::FlushMessageQueue() {
    if (m_InteractionManager != nullptr) m_InteractionManager->Flush();
}

// Honoured only at the STATUS and AUTO levels, which set m_AllowShow. The value is kept because
// later updates pass m_Show on, and the manager and an open status object are told at once.
void TrkTrackerGUIC::SetShow(BooleanT p_Show) {
    if (!m_AllowShow) return;
    m_Show = p_Show;
    if (m_InteractionManager != nullptr) m_InteractionManager->SetShowGUI(m_Show);
    if (m_Status != nullptr) m_Status->Update(m_Show);
}

void TrkTrackerGUIC::AddSystemTrayIcon(StringC) {}

void TrkTrackerGUIC::ShowSystemTrayIcon(StringC) {}

void TrkTrackerGUIC::DestroySystemTrayIcon() {}
