#include "ngilib/ngi_ProgressInteractionI.h"

#include <cstring>
#include <memory>
#include <string>

#include "common/cmnlib/VersionC.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_StringManagerI.h"
#include "ngilib/ngi_TrayIconInteractionI.h"

namespace {

const char* const c_sDefaultProductName = "Meridane";
const char* const c_sDefaultVersion = "12.2";
const char* const c_sDefaultLegalNotice = "Copyright (c) Corvane Corp. All rights reserved.";
const size_t c_nTrayTextLength = 63;

// The record's value, or p_sDefault when it is empty.
std::string record(ProductInfoT p_nKind, const char* p_sDefault) {
    std::unique_ptr<char[]> value(VersionInfo(p_nKind));
    return value != nullptr && value[0] != '\0' ? std::string(value.get()) : std::string(p_sDefault);
}

// At most p_nLength bytes of p_sText, not ending inside a UTF-8 sequence.
std::string cut(const std::string& p_sText, size_t p_nLength) {
    if (p_sText.size() <= p_nLength) {
        return p_sText;
    }
    size_t end = p_nLength;
    while (end > 0 && (static_cast<unsigned char>(p_sText[end]) & 0xC0) == 0x80) {
        --end;
    }
    return p_sText.substr(0, end);
}

const ngi_OutputStringC& emptyText() {
    static const ngi_OutputStringC s_empty;
    return s_empty;
}

}  // namespace

ngi_ProgressInteractionI::ngi_ProgressInteractionI(ngi_InteractionManagerI* p_poIntMgr)
    : m_nTask(TASK_NULL),
      m_nProgressMin(0),
      m_nProgressMax(0),
      m_nProgress(0),
      m_nStatusItemListsDisabled(0),
      m_nMeasurementType(MEASURING_UNSPECIFIED),
      m_nSystemTimeAtBasepoint(0),
      m_nProgressAtBasepoint(0),
      m_bForcedVisible(0),
      m_bShowDownloadInformation(0),
      m_fvCancel(nullptr),
      m_opIntMgr(p_poIntMgr) {
    // The class's own Init: a subclass is not made yet.
    ngi_ProgressInteractionI::Init();
}

void ngi_ProgressInteractionI::InitVersionInfo(ngi_StringManagerI& p_oStringMgr) {
    const std::string heading =
        record(PRODUCT_NAME, c_sDefaultProductName) + " " + record(PRODUCT_VERSION, c_sDefaultVersion);
    // Records are texts, never formats.
    SetHeading(p_oStringMgr.FormOutputString(nullptr, 0, 0, "%s", heading.c_str()));

    std::string subheading;
    const std::string build = record(PRODUCT_BUILD_NUMBER, "");
    if (!build.empty()) {
        subheading = build.compare(0, 9, "Unbranded") == 0 ? "Unbranded Build" : "Build " + build;
    }
    subheading += "\n" + record(PRODUCT_COPYRIGHT, c_sDefaultLegalNotice);
    SetSubheading(p_oStringMgr.FormOutputString(nullptr, 0, 0, "%s", subheading.c_str()));
}

void ngi_ProgressInteractionI::Init() {
    m_nProgressMin = 0;
    m_nProgressMax = 0;
    m_nProgress = 0;
    m_fvCancel = nullptr;
    if (m_oProgressText) {
        m_oProgressText.SetText(" ");
    }
}

void ngi_ProgressInteractionI::Update(BooleanT) {
    if (m_opIntMgr != nullptr) {
        m_opIntMgr->Flush();
    }
}

void ngi_ProgressInteractionI::Cancel() {
    if (m_fvCancel != nullptr) {
        m_fvCancel();
    }
}

void ngi_ProgressInteractionI::SetWindowHeading(const ngi_OutputStringC& p_oText) {
    m_oWindowHeading = p_oText;
}

void ngi_ProgressInteractionI::SetHeading(const ngi_OutputStringC& p_oText) {
    m_oHeading = p_oText;
    if (m_opIntMgr == nullptr) {
        return;
    }
    ngi_InteractionI* interaction = m_opIntMgr->ObtainObject(ngi_TrayIconInteractionI::ClassId());
    if (interaction == nullptr) {
        return;
    }
    if (m_oHeading) {
        const std::string text = cut(std::string("Corvane - ") + m_oHeading.GetText(), c_nTrayTextLength);
        static_cast<ngi_TrayIconInteractionI*>(interaction)->SetText(ngi_OutputStringC(text.c_str()), 1);
    }
    m_opIntMgr->ReleaseObject(interaction);
}

void ngi_ProgressInteractionI::SetSubheading(const ngi_OutputStringC& p_oText) { m_oSubheading = p_oText; }

ngi_TaskT ngi_ProgressInteractionI::SetTaskType(ngi_TaskT p_nTask) {
    const ngi_TaskT previous = m_nTask;
    m_nTask = p_nTask;
    return previous;
}

void ngi_ProgressInteractionI::SetProgressMin(LongLongT p_nMin) { m_nProgressMin = p_nMin; }

void ngi_ProgressInteractionI::SetProgressMax(LongLongT p_nMax) { m_nProgressMax = p_nMax; }

void ngi_ProgressInteractionI::SetProgress(LongLongT p_nProgress) {
    LongLongT value = p_nProgress < m_nProgressMax ? p_nProgress : m_nProgressMax;
    m_nProgress = value > m_nProgressMin ? value : m_nProgressMin;
}

void ngi_ProgressInteractionI::ResetProgress() { SetProgress(m_nProgressMin); }

void ngi_ProgressInteractionI::IncrementProgress(LongLongT p_nDelta) {
    // Saturating: a huge delta is no reason for an overflow.
    LongLongT sum = 0;
    if (__builtin_add_overflow(m_nProgress, p_nDelta, &sum)) {
        sum = p_nDelta > 0 ? m_nProgressMax : m_nProgressMin;
    }
    SetProgress(sum);
}

void ngi_ProgressInteractionI::SetProgressText(const ngi_OutputStringC& p_oText) { m_oProgressText = p_oText; }

void ngi_ProgressInteractionI::SetStatusText(const ngi_OutputStringC& p_oText) { m_oStatusText = p_oText; }

void ngi_ProgressInteractionI::ForceStatusDisplayVisible(BooleanT p_bVisible) { m_bForcedVisible = p_bVisible; }

void ngi_ProgressInteractionI::Enable(BooleanT) {}

void ngi_ProgressInteractionI::SetMeasurementType(MeasurementT p_nType) { m_nMeasurementType = p_nType; }

void ngi_ProgressInteractionI::SetTimeBasepoint(time_t p_nTime, LongLongT p_nProgress) {
    m_nSystemTimeAtBasepoint = p_nTime;
    m_nProgressAtBasepoint = p_nProgress;
}

void ngi_ProgressInteractionI::SetCancelAction(ngi_CancelCB p_fCancel) { m_fvCancel = p_fCancel; }

ngi_CancelCB ngi_ProgressInteractionI::GetCancelAction() const { return m_fvCancel; }

void ngi_ProgressInteractionI::AddStatusItem(ngi_StatusItemT p_nList, const ngi_OutputStringC& p_oText,
                                             int p_nID) {
    if (!ListsEnabled()) {
        return;
    }
    m_oStatusItemList[p_nList].Add(p_oText, p_nID);
    StatusItemListChanged(p_nList);
}

BooleanT ngi_ProgressInteractionI::SetActiveStatusItem(ngi_StatusItemT p_nList, int p_nID) {
    if (!ListsEnabled()) {
        return 0;
    }
    ngi_StatusItemListC& list = m_oStatusItemList[p_nList];
    // The active index is compared with the id value, as callers number
    // their items 0, 1, 2 ... in the order they add them.
    if (list.GetActiveItemIndex() != p_nID) {
        Init();
    }
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i]->GetID() == p_nID) {
            list.SetActiveItemIndex(i);
            list.SetActiveItemCompleted(0);
            StatusItemListChanged(p_nList);
            return 1;
        }
    }
    return 0;
}

void ngi_ProgressInteractionI::SetActiveStatusItemCompleted(ngi_StatusItemT p_nList) {
    if (!ListsEnabled()) {
        return;
    }
    m_oStatusItemList[p_nList].SetActiveItemCompleted(1);
    StatusItemListChanged(p_nList);
}

void ngi_ProgressInteractionI::SetActiveStatusItemState(ngi_StatusItemT p_nList, BooleanT p_bState) {
    if (!ListsEnabled()) {
        return;
    }
    ngi_StatusItemListC& list = m_oStatusItemList[p_nList];
    ngi_StatusItemC* item = list[list.GetActiveItemIndex()];
    if (item != nullptr) {
        item->SetState(p_bState);
        StatusItemListChanged(p_nList);
    }
}

void ngi_ProgressInteractionI::ClearStatusItems(ngi_StatusItemT p_nList) {
    if (!ListsEnabled()) {
        return;
    }
    m_oStatusItemList[p_nList].Clear();
    StatusItemListChanged(p_nList);
}

void ngi_ProgressInteractionI::EnableStatusItemLists(BooleanT p_bEnable) {
    m_nStatusItemListsDisabled += p_bEnable ? -1 : 1;
}

void ngi_ProgressInteractionI::EnableDownloadInformation(BooleanT p_bEnable) {
    m_bShowDownloadInformation = p_bEnable;
}

void ngi_ProgressInteractionI::UpdateSplashScreen() {}

const ngi_OutputStringC& ngi_ProgressInteractionI::GetWindowHeading() const { return m_oWindowHeading; }

const ngi_OutputStringC& ngi_ProgressInteractionI::GetHeading() const { return m_oHeading; }

const ngi_OutputStringC& ngi_ProgressInteractionI::GetSubheading() const { return m_oSubheading; }

ngi_TaskT ngi_ProgressInteractionI::GetTaskType() const { return m_nTask; }

LongLongT ngi_ProgressInteractionI::GetProgressMin() const { return m_nProgressMin; }

LongLongT ngi_ProgressInteractionI::GetProgressMax() const { return m_nProgressMax; }

LongLongT ngi_ProgressInteractionI::GetProgress() const { return m_nProgress; }

const ngi_OutputStringC& ngi_ProgressInteractionI::GetProgressText() const { return m_oProgressText; }

int ngi_ProgressInteractionI::GetNStatusItems(ngi_StatusItemT p_nList) const {
    return m_oStatusItemList[p_nList].Count();
}

const ngi_StatusItemC* ngi_ProgressInteractionI::Item(ngi_StatusItemT p_nList, int p_nIndex) const {
    return m_oStatusItemList[p_nList][p_nIndex];
}

const ngi_OutputStringC& ngi_ProgressInteractionI::GetStatusItemText(ngi_StatusItemT p_nList,
                                                                     int p_nIndex) const {
    const ngi_StatusItemC* item = Item(p_nList, p_nIndex);
    return item != nullptr ? item->GetText() : emptyText();
}

int ngi_ProgressInteractionI::GetStatusItemID(ngi_StatusItemT p_nList, int p_nIndex) const {
    const ngi_StatusItemC* item = Item(p_nList, p_nIndex);
    return item != nullptr ? item->GetID() : -1;
}

BooleanT ngi_ProgressInteractionI::GetStatusItemState(ngi_StatusItemT p_nList, int p_nIndex) const {
    const ngi_StatusItemC* item = Item(p_nList, p_nIndex);
    return item != nullptr ? item->GetState() : 0;
}

int ngi_ProgressInteractionI::GetActiveStatusItemIndex(ngi_StatusItemT p_nList) const {
    return m_oStatusItemList[p_nList].GetActiveItemIndex();
}

BooleanT ngi_ProgressInteractionI::IsActiveStatusItemCompleted(ngi_StatusItemT p_nList) const {
    return m_oStatusItemList[p_nList].IsActiveItemCompleted();
}

const ngi_OutputStringC& ngi_ProgressInteractionI::GetStatusText() const { return m_oStatusText; }

BooleanT ngi_ProgressInteractionI::IsForcedVisible() const { return m_bForcedVisible; }

void ngi_ProgressInteractionI::StatusItemListChanged(ngi_StatusItemT) {}
