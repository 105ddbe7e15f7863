// The user-dialog component. Every call runs on the interaction manager of
// the current task context, looked up anew each time, with the framework's
// inform, query, credential and directory interactions. Without a manager a
// report answers OK, a question its default, directory and credential
// requests 0x80000001, the rest 0.
#pragma once

#include "common/containr/AtomicM.h"
#include "sxllib/IDispatch.h"
#include "sxllib/JexSXUserDialogI.h"

class ngi_InteractionManagerI;

class SxlUserDialogC : public JexSXUserDialogI, public IDispatch {
public:
    SxlUserDialogC();
    SxlUserDialogC(const SxlUserDialogC&) = delete;
    SxlUserDialogC& operator=(const SxlUserDialogC&) = delete;

    // IID_IUnknown and IID_JexSXUserDialogI.
    JexResultT QueryInterface(const JEXGUID& p_Iid, void** p_ppOut) override;
    JexLongT AddRef() override;
    JexLongT Release() override;
    // Flushes the manager; 0.
    JexResultT RefreshDisplay() override;
    // Refreshes the display; the description and percentage are not shown.
    JexResultT UpdateProgress(JexStringT p_sDescription, JexLongT p_nPercentComplete) override;
    // 0x80000006 for a null answer pointer. A report answers OK; a
    // question the query's answer. Allowed 0 means OK | CANCEL, default 0
    // CANCEL; display flags pass unchanged.
    JexResultT OutputText(JexSXUsrDlgMsgTypeT p_nMsgType, JexStringT p_sMsgHeading,
                          JexStringT p_sMsgText, JexStringT p_sUnused,
                          JexSXUsrDlgResponseT p_nAllowedResponses,
                          JexSXUsrDlgResponseT p_nDefaultResponse,
                          JexSXUsrDlgResponseT* p_pnActualResponse) override;
    // Asks nothing: null text and CANCEL, 0; 0x80000006 for a null pointer.
    JexResultT InputText(JexBooleanT p_bMultiline, JexStringT p_sMsgHeading, JexStringT p_sMsgText,
                         JexStringT p_sInitialText, JexStringT* p_psResponseText,
                         JexSXUsrDlgResponseT* p_pnResponseButton) override;
    // Directories only (0x80000008 for a file); the selection starts from
    // the first 258 characters of the initial path.
    JexResultT FileSystemFind(JexBooleanT p_bDirectory, JexBooleanT p_bExistsOnly,
                              JexStringT p_sMsgHeading, JexStringT p_sMsgText,
                              JexStringT p_sInitialPath, JexStringT* p_psResponsePath,
                              JexSXUsrDlgResponseT* p_pnResponseButton) override;
    // 0x80000001 with null outputs when no credentials were given.
    JexResultT AuthenticateUser(JexStringT p_sMsgHeading, JexStringT p_sMsgText,
                                JexStringT* p_psUsername, JexStringT* p_psPassword) override;
    // Destroying a referenced object is a broken invariant.
    virtual ~SxlUserDialogC();

    AtomicM<unsigned long> m_RefCount;

private:
    // The current task context's manager, null when it has none.
    static ngi_InteractionManagerI* Manager();
};
