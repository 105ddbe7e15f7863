// The progress window's state: headings, task type, a bounded progress
// value with its text, a status text, two status item lists and a cancel
// action. Implementations draw it and hear of every list change through
// StatusItemListChanged. The slot order is a binary interface.
#pragma once

#include <ctime>

#include "common/string/api/BasicTypes.h"
#include "ngilib/ngi_InteractionI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_StatusItemListC.h"
#include "ngilib/ngi_Types.h"

class ngi_InteractionManagerI;
class ngi_StringManagerI;

typedef void (*ngi_CancelCB)();
typedef long long LongLongT;

class ngi_ProgressInteractionI : public ngi_InteractionI {
public:
    static constexpr unsigned long m_nClassId = 5;
    static unsigned long ClassId() { return m_nClassId; }

    enum MeasurementT { MEASURING_UNSPECIFIED = 0, MEASURING_DOWNLOAD_IN_BYTES = 1 };

    // The window of p_poIntMgr (not owned, may be null); ends with Init.
    explicit ngi_ProgressInteractionI(ngi_InteractionManagerI* p_poIntMgr = nullptr);
    ngi_ProgressInteractionI(const ngi_ProgressInteractionI&) = delete;
    ngi_ProgressInteractionI& operator=(const ngi_ProgressInteractionI&) = delete;
    ~ngi_ProgressInteractionI() override {}
    unsigned long GetClassId() const override { return m_nClassId; }

    // Heading "<product> <version>", subheading the build line and the legal
    // notice, from the program's version records.
    virtual void InitVersionInfo(ngi_StringManagerI& p_oStringMgr);
    // Progress values 0, no cancel action; a non-empty progress text becomes " ".
    virtual void Init();
    // Flushes the manager.
    virtual void Update(BooleanT p_bShow);
    // Calls the cancel action when there is one.
    virtual void Cancel();
    virtual void SetWindowHeading(const ngi_OutputStringC& p_oText);
    // Also hands "Corvane - <heading>" (63 characters at most) to the
    // manager's tray icon when it has one.
    virtual void SetHeading(const ngi_OutputStringC& p_oText);
    virtual void SetSubheading(const ngi_OutputStringC& p_oText);
    // Returns the previous type.
    virtual ngi_TaskT SetTaskType(ngi_TaskT p_nTask);
    virtual void SetProgressMin(LongLongT p_nMin);
    virtual void SetProgressMax(LongLongT p_nMax);
    // Limited to the bounds; the minimum wins when it is above the maximum.
    virtual void SetProgress(LongLongT p_nProgress);
    virtual void ResetProgress();
    virtual void IncrementProgress(LongLongT p_nDelta);
    virtual void SetProgressText(const ngi_OutputStringC& p_oText);
    virtual void SetStatusText(const ngi_OutputStringC& p_oText);
    virtual void ForceStatusDisplayVisible(BooleanT p_bVisible);
    virtual void Enable(BooleanT p_bEnable);
    virtual void SetMeasurementType(MeasurementT p_nType);
    virtual void SetTimeBasepoint(time_t p_nTime, LongLongT p_nProgress);
    virtual void SetCancelAction(ngi_CancelCB p_fCancel);
    virtual ngi_CancelCB GetCancelAction() const;
    // Status items: nothing happens while the lists are disabled; each change
    // ends with StatusItemListChanged.
    virtual void AddStatusItem(ngi_StatusItemT p_nList, const ngi_OutputStringC& p_oText, int p_nID);
    // The first item with the id becomes active (true). Init runs first when
    // the list's active index differs from the id value.
    virtual BooleanT SetActiveStatusItem(ngi_StatusItemT p_nList, int p_nID);
    virtual void SetActiveStatusItemCompleted(ngi_StatusItemT p_nList);
    virtual void SetActiveStatusItemState(ngi_StatusItemT p_nList, BooleanT p_bState);
    virtual void ClearStatusItems(ngi_StatusItemT p_nList);
    // True lowers the disable count, false raises it; the lists work only at 0.
    virtual void EnableStatusItemLists(BooleanT p_bEnable);
    virtual void EnableDownloadInformation(BooleanT p_bEnable);
    virtual void UpdateSplashScreen();
    virtual const ngi_OutputStringC& GetWindowHeading() const;
    virtual const ngi_OutputStringC& GetHeading() const;
    virtual const ngi_OutputStringC& GetSubheading() const;
    virtual ngi_TaskT GetTaskType() const;
    virtual LongLongT GetProgressMin() const;
    virtual LongLongT GetProgressMax() const;
    virtual LongLongT GetProgress() const;
    virtual const ngi_OutputStringC& GetProgressText() const;
    virtual int GetNStatusItems(ngi_StatusItemT p_nList) const;
    // A shared empty text, -1 and false for an item that does not exist.
    virtual const ngi_OutputStringC& GetStatusItemText(ngi_StatusItemT p_nList, int p_nIndex) const;
    virtual int GetStatusItemID(ngi_StatusItemT p_nList, int p_nIndex) const;
    virtual BooleanT GetStatusItemState(ngi_StatusItemT p_nList, int p_nIndex) const;
    virtual int GetActiveStatusItemIndex(ngi_StatusItemT p_nList) const;
    virtual BooleanT IsActiveStatusItemCompleted(ngi_StatusItemT p_nList) const;
    virtual const ngi_OutputStringC& GetStatusText() const;
    virtual BooleanT IsForcedVisible() const;

protected:
    virtual void StatusItemListChanged(ngi_StatusItemT p_nList);

public:
    ngi_OutputStringC m_oWindowHeading;
    ngi_OutputStringC m_oHeading;
    ngi_OutputStringC m_oSubheading;
    ngi_TaskT m_nTask;
    LongLongT m_nProgressMin;
    LongLongT m_nProgressMax;
    LongLongT m_nProgress;
    ngi_OutputStringC m_oProgressText;
    ngi_StatusItemListC m_oStatusItemList[2];
    int m_nStatusItemListsDisabled;
    ngi_OutputStringC m_oStatusText;
    MeasurementT m_nMeasurementType;
    time_t m_nSystemTimeAtBasepoint;
    LongLongT m_nProgressAtBasepoint;
    BooleanT m_bForcedVisible;
    BooleanT m_bShowDownloadInformation;
    ngi_CancelCB m_fvCancel;
    ngi_InteractionManagerI* m_opIntMgr;

private:
    bool ListsEnabled() const { return m_nStatusItemListsDisabled == 0; }
    const ngi_StatusItemC* Item(ngi_StatusItemT p_nList, int p_nIndex) const;
};
