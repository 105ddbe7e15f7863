/*
 * Answers requests for host services by interface identifier and makes preference collections.
 * ObtainInterface either forwards the request to the registry or log manager, looks the service up
 * in the current task context, or makes a user dialog. The attribute container is the one piece of
 * state besides the count, and it is shared with the collections that get_Preferences makes.
 */
#include "sxllib/SxlContextC.h"

#include "common/atclib/AttributeContainerC.h"
#include "common/cmnlib/assert.h"
#include "common/comlib/ComNameRegistryI.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/ComRegistryC.h"
#include "common/comlib/ComRegistryI.h"
#include "common/error/api/ResultCodes.h"
#include "loglib/JexSXLoggerI.h"
#include "loglib/log_LogManagerC.h"
#include "loglib/log_LogManagerI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "sxklib/SXContextC.h"
#include "sxllib/SxlContextPreferencesC.h"
#include "sxllib/SxlUserDialogC.h"

namespace {

const char c_className[] = "SxlContextC";

}  // namespace

const JexStringC SxlContextC::s_ClassName("Jex.Sx.Launcher.Context");

SxlContextC::SxlContextC() : m_RefCount(0), m_pGlobal(new AttributeContainerC()) {
    // This reference is separate from the ones the collections take, so the container lasts until
    // the context and its last collection have both let go.
    m_pGlobal->AddRef();
}

SxlContextC::~SxlContextC() {
    CMN_ASSERT(m_RefCount == 0);
    m_pGlobal->Release();
}

JexResultT SxlContextC::QueryInterface(const JEXGUID& p_Iid, void** p_ppOut) {
    // Lists what the object itself implements; services of the host are reached through
    // ObtainInterface instead.
    const ComInterfaceT table[] = {{&IID_IUnknown, this}, {&IID_JexSXContextI, this}};
    return ComQueryInterface(c_className, p_Iid, p_ppOut, table, 2);
}

JexLongT SxlContextC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT SxlContextC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) {
        delete this;
    }
    return count;
}

JexResultT SxlContextC::ObtainInterface(const JEXGUID& p_Iid, void** p_UnknownPP) {
    if (p_UnknownPP == nullptr) {
        CMN_ASSERT_MSG(false, "p_UnknownPP != 0");
        return toJexResult(c_errBadArgument);
    }
    *p_UnknownPP = nullptr;
    // QueryInterface fills the output and its result is passed on, so a failure there reaches the
    // caller unchanged.
    if (p_Iid == IID_ComRegistry || p_Iid == IID_ComNameRegistry) {
        return ComRegistryC::Instance()->QueryInterface(p_Iid, p_UnknownPP);
    }
    if (p_Iid == IID_LogManager || p_Iid == IID_JexSXLoggerI) {
        return log_LogManagerC::Instance().QueryInterface(p_Iid, p_UnknownPP);
    }
    // Looked up at each request, so after a push the answers come from the pushed context.
    SXContextC& context = SXContextC::Current();
    if (p_Iid == IID_InteractionManager) {
        // Asking a context without a manager for it would break its invariant.
        if (!context.HasUI()) {
            return toJexResult(c_errFailure);
        }
        *p_UnknownPP = &context.GetUI();
        return 0;
    }
    if (p_Iid == IID_InternalContext) {
        *p_UnknownPP = &context;
        return 0;
    }
    if (p_Iid == IID_JexSXUserDialogI) {
        SxlUserDialogC* dialog = new SxlUserDialogC();
        // The dialog starts with a count of 0, so this makes the caller's reference the one whose
        // Release deletes it.
        dialog->AddRef();
        *p_UnknownPP = static_cast<JexSXUserDialogI*>(dialog);
        return 0;
    }
    // The result is 0 whatever pointer the task context holds.
    if (p_Iid == IID_JexSXLCalloutPackage) {
        *p_UnknownPP = context.GetActiveCalloutPkg();
        return 0;
    }
    return toJexResult(c_errNoInterface);
}

JexResultT SxlContextC::get_Preferences(JexAttributeCollectionI** p_Out) {
    if (p_Out == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    PreferencesC* preferences = new PreferencesC(m_pGlobal);
    preferences->AddRef();
    *p_Out = preferences;
    return 0;
}
