// The user-dialog interface: how a component asks or tells the user
// something without knowing the interaction framework. Nine slots in this
// order, a binary interface for plug-ins built elsewhere. Texts handed back
// are new copies the caller frees with JexStringTC::FreeJexStringT.
#pragma once

#include "common/comlib/IUnknown.h"

// {F5F1FE60-77B6-11D3-90C9-0060082EC027}
inline constexpr JEXGUID IID_JexSXUserDialogI = {
    0xF5F1FE60, 0x77B6, 0x11D3, {0x90, 0xC9, 0x00, 0x60, 0x08, 0x2E, 0xC0, 0x27}};

enum JexSXUsrDlgMsgTypeT : int {
    JEXSX_USRDLG_QUESTION = 0,
    JEXSX_USRDLG_INFORMATION = 1,
    JEXSX_USRDLG_WARNING = 2,
    JEXSX_USRDLG_ERROR = 3
};

// One answer, or a set of allowed answers with the two display flags.
typedef int JexSXUsrDlgResponseT;
enum : int {
    JEXSX_USRDLG_RESPONSE_CANCEL = 1,
    JEXSX_USRDLG_RESPONSE_NO = 2,
    JEXSX_USRDLG_RESPONSE_YES = 4,
    JEXSX_USRDLG_RESPONSE_OK = 8,
    JEXSX_USRDLG_SHOW_IN_AUTO = 64,
    JEXSX_USRDLG_SHOW_IN_QUIET = 128
};

class JexSXUserDialogI : public IUnknown {
public:
    virtual JexResultT RefreshDisplay() = 0;
    virtual JexResultT UpdateProgress(JexStringT p_sDescription, JexLongT p_nPercentComplete) = 0;
    // The fourth argument is not used.
    virtual JexResultT OutputText(JexSXUsrDlgMsgTypeT p_nMsgType, JexStringT p_sMsgHeading,
                                  JexStringT p_sMsgText, JexStringT p_sUnused,
                                  JexSXUsrDlgResponseT p_nAllowedResponses,
                                  JexSXUsrDlgResponseT p_nDefaultResponse,
                                  JexSXUsrDlgResponseT* p_pnActualResponse) = 0;
    virtual JexResultT InputText(JexBooleanT p_bMultiline, JexStringT p_sMsgHeading,
                                 JexStringT p_sMsgText, JexStringT p_sInitialText,
                                 JexStringT* p_psResponseText,
                                 JexSXUsrDlgResponseT* p_pnResponseButton) = 0;
    virtual JexResultT FileSystemFind(JexBooleanT p_bDirectory, JexBooleanT p_bExistsOnly,
                                      JexStringT p_sMsgHeading, JexStringT p_sMsgText,
                                      JexStringT p_sInitialPath, JexStringT* p_psResponsePath,
                                      JexSXUsrDlgResponseT* p_pnResponseButton) = 0;
    virtual JexResultT AuthenticateUser(JexStringT p_sMsgHeading, JexStringT p_sMsgText,
                                        JexStringT* p_psUsername, JexStringT* p_psPassword) = 0;

protected:
    ~JexSXUserDialogI() = default;
};
