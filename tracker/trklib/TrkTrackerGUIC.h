// TrkTrackerGUIC: the tracker's one front to the user. It picks the
// interaction manager that the preference UserInteractionLevel names, makes
// it the current task context's manager, and on top of it shows the start
// question, the status list with its tasks and tracking sub-tasks, progress,
// the closing message or the error window. It holds the process-wide
// cancellation flag, which a SIGINT handler may set.
//
// One instance per process at a time (Initialise, Instance, Finalise); used
// from the main thread, except CancelFunction.
#pragma once

#include <csignal>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "tracker/trklib/TrkPreferencesC.h"

class ngi_InteractionManagerI;
class ngi_OutputStringC;
class ngi_ProgressInteractionI;

// How the managers of the interaction levels are made. A null maker means
// that kind of manager is not available: a level needing it gets none.
struct TrkManagerMakersT {
    ngi_InteractionManagerI* (*m_Terminal)();
    // Over a full manager, which it takes over; p_Flag as the status manager's.
    ngi_InteractionManagerI* (*m_Status)(ngi_InteractionManagerI* p_Full, unsigned char p_Flag);
    // Over an optional full manager, which it takes over.
    ngi_InteractionManagerI* (*m_Quiet)(ngi_InteractionManagerI* p_Full);
};

class TrkTrackerGUIC {
  public:
    // Replaces the current instance by a new one.
    static void Initialise();
    // Deletes the current instance, if any.
    static void Finalise();
    // The current instance; none is a broken invariant.
    static TrkTrackerGUIC& Instance();
    // The cancel action: sets the flag only (safe in a signal handler).
    static void CancelFunction();

    // The makers in use (the terminal, status and quiet managers where the
    // build has them); instances made later use the ones set here.
    static const TrkManagerMakersT& GetManagerMakers();
    static void SetManagerMakers(const TrkManagerMakersT& p_Makers);

    virtual ~TrkTrackerGUIC();

    // Whether to go on: the start question answered OK. Without a manager:
    // false.
    BooleanT DisplayStartupWindow();
    // Opens the status display with its task list.
    void DisplayStatusWindow();
    void DisplayFinishedWindow();
    // The status line that the run waits for another run to end.
    void DisplayWaitingWindow();
    // Shows what the calling thread's error buffer holds.
    void DisplayErrorWindow();
    // Closes the active sub-task, or task, as succeeded or failed and moves on.
    void NextStatusItem(BooleanT p_Success);
    void SetStatusText(const ngi_OutputStringC& p_Text);
    void SetProgressText(const ngi_OutputStringC& p_Text);
    void SetProgressMax(int p_Max);
    void SetProgress(int p_Progress);
    void IncrementProgress();
    static BooleanT IsCancelled();
    void FlushMessageQueue();
    BooleanT GetShow() const { return m_Show; }
    void SetShow(BooleanT p_Show);
    // No tray icon on this platform.
    void AddSystemTrayIcon(StringC p_Title);
    void ShowSystemTrayIcon(StringC p_Title);
    void DestroySystemTrayIcon();

    // For the tests: the chosen manager (null for an unknown level), the
    // progress interaction once the status window is open, and the flags.
    ngi_InteractionManagerI* GetInteractionManager() const { return m_InteractionManager; }
    ngi_ProgressInteractionI* GetStatus() const { return m_Status; }
    BooleanT GetAllowShow() const { return m_AllowShow; }
    BooleanT GetAllowCancel() const { return m_AllowCancel; }

    TrkTrackerGUIC(const TrkTrackerGUIC&) = delete;
    TrkTrackerGUIC& operator=(const TrkTrackerGUIC&) = delete;

  private:
    TrkTrackerGUIC();
    void buildSubTasks();

    TrkPreferencesC m_Preferences;
    BooleanT m_Show;
    BooleanT m_ShowIcon;
    BooleanT m_AllowShow;
    BooleanT m_AllowCancel;
    ngi_InteractionManagerI* m_InteractionManager;
    ngi_ProgressInteractionI* m_Status;
    StringC m_WindowTitle;

    static TrkTrackerGUIC* s_CurrentGUI;
    // Set from a signal handler, read by the main thread.
    static volatile std::sig_atomic_t s_Cancel;
};
