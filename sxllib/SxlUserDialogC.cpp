/*
 * Turns plain dialog calls into interactions of the current task context's manager. Each operation
 * first sets its outputs to a cancelled or null answer, then flushes the manager, obtains the
 * interaction it needs, and copies the results out. The manager is looked up anew for every call
 * and may be absent, so each operation has its own answer for running without a user interface.
 * The object keeps no state between calls except its reference count.
 */
#include "sxllib/SxlUserDialogC.h"

#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "sxklib/SXContextC.h"

namespace {

const char c_className[] = "SxlUserDialogC";
// Room for 258 characters and two zero bytes.
const int c_nPathBuffer = 260;
// Room for 64 characters and two zero bytes.
const int c_nCredentialBuffer = 66;
// The limit told to the interaction, two less than the buffer, which leaves the last two bytes for
// terminators.
const int c_nCredentialLength = 64;

// The interaction of kind T the manager hands out, given back when this
// goes out of scope; null when the manager lacks the kind.
template <class T>
class InteractionT {
public:
    // Obtaining may give null, so users test the object before calling through it.
    explicit InteractionT(ngi_InteractionManagerI& p_oManager)
        : m_oManager(p_oManager), m_poInteraction(p_oManager.ObtainObject(T::ClassId())) {}
    // Runs on every way out of the scope, so each obtained interaction goes back to the manager it
    // came from. The manager is held by reference and must outlive this object.
    ~InteractionT() {
        if (m_poInteraction != nullptr) {
            m_oManager.ReleaseObject(m_poInteraction);
        }
    }
    InteractionT(const InteractionT&) = delete;
    InteractionT& operator=(const InteractionT&) = delete;
    // The downcast relies on the manager returning a T for T::ClassId().
    T* operator->() const { return static_cast<T*>(m_poInteraction); }
    explicit operator bool() const { return m_poInteraction != nullptr; }

private:
    ngi_InteractionManagerI& m_oManager;
    ngi_InteractionI* m_poInteraction;
};

ngi_InformT informKind(JexSXUsrDlgMsgTypeT p_nType) {
    switch (p_nType) {
        case JEXSX_USRDLG_INFORMATION: return INFORM_MESSAGE;
        case JEXSX_USRDLG_WARNING: return INFORM_WARNING;
        // Errors and unknown types both end here; OutputText handles questions separately and does
        // not pass them in.
        default: return INFORM_ERROR;
    }
}

}  // namespace

SxlUserDialogC::SxlUserDialogC() : m_RefCount(0) {}

SxlUserDialogC::~SxlUserDialogC() { CMN_ASSERT(m_RefCount == 0); }

JexResultT SxlUserDialogC::QueryInterface(const JEXGUID& p_Iid, void** p_ppOut) {
    const ComInterfaceT table[] = {{&IID_IUnknown, this}, {&IID_JexSXUserDialogI, this}};
    return ComQueryInterface(c_className, p_Iid, p_ppOut, table, 2);
}

JexLongT SxlUserDialogC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT SxlUserDialogC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) {
        delete this;
    }
    return count;
}

ngi_InteractionManagerI* SxlUserDialogC::Manager() {
    SXContextC& context = SXContextC::Current();
    // HasUI is asked first because GetUI may be used only on a context that has a manager.
    return context.HasUI() ? &context.GetUI() : nullptr;
}

JexResultT SxlUserDialogC::RefreshDisplay() {
    ngi_InteractionManagerI* manager = Manager();
    if (manager != nullptr) {
        manager->Flush();
    }
    return 0;
}

// The description and percentage are ignored; a progress call just flushes the manager.
JexResultT SxlUserDialogC::UpdateProgress(JexStringT, JexLongT) { return RefreshDisplay(); }

JexResultT SxlUserDialogC::OutputText(JexSXUsrDlgMsgTypeT p_nMsgType, JexStringT p_sMsgHeading,
                                      JexStringT p_sMsgText, JexStringT,
                                      JexSXUsrDlgResponseT p_nAllowedResponses,
                                      JexSXUsrDlgResponseT p_nDefaultResponse,
                                      JexSXUsrDlgResponseT* p_pnActualResponse) {
    if (p_pnActualResponse == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    *p_pnActualResponse = JEXSX_USRDLG_RESPONSE_CANCEL;
    // A zero set means the caller gave none and becomes OK or CANCEL, 8 | 1 = 9. A zero default
    // likewise becomes CANCEL, so the interaction is handed nonzero values for both.
    const int allowed = p_nAllowedResponses != 0
                            ? p_nAllowedResponses
                            : JEXSX_USRDLG_RESPONSE_OK | JEXSX_USRDLG_RESPONSE_CANCEL;
    const int defaultAnswer = p_nDefaultResponse != 0 ? p_nDefaultResponse : JEXSX_USRDLG_RESPONSE_CANCEL;
    RefreshDisplay();
    const bool question = p_nMsgType == JEXSX_USRDLG_QUESTION;
    ngi_InteractionManagerI* manager = Manager();
    // With nobody to ask, a question gets its default answer and any other message counts as
    // acknowledged. Both return 0, so callers without a user interface carry on.
    if (manager == nullptr) {
        *p_pnActualResponse = question ? defaultAnswer : JEXSX_USRDLG_RESPONSE_OK;
        return 0;
    }
    const ngi_OutputStringC text(p_sMsgText);
    const ngi_OutputStringC heading(p_sMsgHeading);
    if (!question) {
        InteractionT<ngi_InformInteractionI> inform(*manager);
        // A manager lacking this kind shows nothing, yet the answer is still OK; the result of
        // Report is not used either.
        if (inform) {
            inform->Report(informKind(p_nMsgType), 0, &text, &heading, allowed, nullptr, nullptr,
                           nullptr);
        }
        *p_pnActualResponse = JEXSX_USRDLG_RESPONSE_OK;
        return 0;
    }
    // If the manager cannot ask questions, the default answer stands in, as it does without a
    // manager.
    InteractionT<ngi_QueryInteractionI> query(*manager);
    *p_pnActualResponse =
        query ? query->AskQuestion(allowed, defaultAnswer, &text, &heading, nullptr, nullptr, nullptr)
              : defaultAnswer;
    return 0;
}

JexResultT SxlUserDialogC::InputText(JexBooleanT, JexStringT, JexStringT, JexStringT,
                                     JexStringT* p_psResponseText,
                                     JexSXUsrDlgResponseT* p_pnResponseButton) {
    // Each output is set on its own before the arguments are checked, so a caller that passes one
    // null pointer still finds the other output defined.
    if (p_psResponseText != nullptr) {
        *p_psResponseText = nullptr;
    }
    if (p_pnResponseButton != nullptr) {
        *p_pnResponseButton = JEXSX_USRDLG_RESPONSE_CANCEL;
    }
    if (p_psResponseText == nullptr || p_pnResponseButton == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    // No text is requested: the caller gets 0 with a null text and CANCEL, the same as if the user
    // had cancelled.
    RefreshDisplay();
    return 0;
}

JexResultT SxlUserDialogC::FileSystemFind(JexBooleanT p_bDirectory, JexBooleanT,
                                          JexStringT p_sMsgHeading, JexStringT p_sMsgText,
                                          JexStringT p_sInitialPath, JexStringT* p_psResponsePath,
                                          JexSXUsrDlgResponseT* p_pnResponseButton) {
    if (p_psResponsePath != nullptr) {
        *p_psResponsePath = nullptr;
    }
    if (p_pnResponseButton != nullptr) {
        *p_pnResponseButton = JEXSX_USRDLG_RESPONSE_CANCEL;
    }
    if (p_psResponsePath == nullptr || p_pnResponseButton == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    RefreshDisplay();
    // Directories are the one kind of search offered; a file search leaves the path null and the
    // button at CANCEL.
    if (!p_bDirectory) {
        return toJexResult(c_errUnsupported);
    }
    ngi_InteractionManagerI* manager = Manager();
    if (manager == nullptr) {
        return toJexResult(c_errFailure);
    }
    char buffer[c_nPathBuffer] = {};
    if (p_sInitialPath != nullptr) {
        // Copies at most 258 characters into the zeroed buffer, so bytes 258 and 259 stay zero. A
        // 300-character path is cut to its first 258.
        std::strncpy(buffer, p_sInitialPath, c_nPathBuffer - 2);
    }
    {
        // The inner scope gives the interaction back before the path is copied and the display
        // refreshed.
        InteractionT<ngi_FileSystemInteractionI> select(*manager);
        // Without this kind of interaction the initial path is accepted as it stands, with OK. The
        // path is copied out for CANCEL as well, so callers must look at the button before using
        // it.
        if (select) {
            const ngi_OutputStringC text(p_sMsgText);
            const ngi_OutputStringC heading(p_sMsgHeading);
            *p_pnResponseButton = select->SelectDirectory(
                buffer, c_nPathBuffer, &text, &heading,
                JEXSX_USRDLG_RESPONSE_OK | JEXSX_USRDLG_RESPONSE_CANCEL, JEXSX_USRDLG_RESPONSE_OK);
            // The copy below must find a terminator whatever was written.
            buffer[c_nPathBuffer - 1] = '\0';
        } else {
            *p_pnResponseButton = JEXSX_USRDLG_RESPONSE_OK;
        }
    }
    *p_psResponsePath = JexStringTC::CopyJexStringT(buffer);
    RefreshDisplay();
    return 0;
}

JexResultT SxlUserDialogC::AuthenticateUser(JexStringT p_sMsgHeading, JexStringT p_sMsgText,
                                            JexStringT* p_psUsername, JexStringT* p_psPassword) {
    if (p_psUsername != nullptr) {
        *p_psUsername = nullptr;
    }
    if (p_psPassword != nullptr) {
        *p_psPassword = nullptr;
    }
    if (p_psUsername == nullptr || p_psPassword == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    RefreshDisplay();
    ngi_InteractionManagerI* manager = Manager();
    if (manager == nullptr) {
        return toJexResult(c_errFailure);
    }
    char user[c_nCredentialBuffer] = {};
    char password[c_nCredentialBuffer] = {};
    // Stays 0 when the manager lacks the interaction, so that case fails in the same way as a
    // refusal by the user.
    BooleanT given = 0;
    {
        InteractionT<ngi_AuthRequestInteractionI> request(*manager);
        if (request) {
            const ngi_OutputStringC text(p_sMsgText);
            const ngi_OutputStringC heading(p_sMsgHeading);
            given = request->GetAuthorisation(user, c_nCredentialLength, password,
                                              c_nCredentialLength, &text, &heading);
        }
    }
    // Both outputs are still null here, so a failed call leaves the caller nothing to free.
    if (!given) {
        return toJexResult(c_errFailure);
    }
    // Sets bytes 64 and 65 to zero whatever the interaction wrote, so each copy below ends after
    // at most 64 characters.
    user[c_nCredentialBuffer - 2] = user[c_nCredentialBuffer - 1] = '\0';
    password[c_nCredentialBuffer - 2] = password[c_nCredentialBuffer - 1] = '\0';
    *p_psUsername = JexStringTC::CopyJexStringT(user);
    *p_psPassword = JexStringTC::CopyJexStringT(password);
    RefreshDisplay();
    return 0;
}
