#include "ngclib/ngc_InteractionManagerC.h"

#include "common/cmnlib/assert.h"
#include "ngclib/ngc_Interactions.h"
#include "ngilib/ngi_TrayIconInteractionI.h"
#include "ngqlib/ngq_InteractionManagerC.h"

ngc_InteractionManagerC::ngc_InteractionManagerC(ngi_InteractionManagerI* p_poFullIntMgr, BooleanT p_bStatusMode)
    : m_poQuietIntMgr(nullptr),
      m_poFullIntMgr(p_poFullIntMgr),
      m_poInformInt(nullptr),
      m_poQueryInt(nullptr),
      m_oLogInt() {
    CMN_ASSERT_MSG(p_poFullIntMgr != nullptr, "p_poFullIntMgr != NULL");
    m_poQuietIntMgr = new ngq_InteractionManagerC(nullptr);
    ngi_StringManagerI* strings = p_poFullIntMgr != nullptr ? p_poFullIntMgr->ObtainStringManager() : nullptr;
    if (p_bStatusMode) {
        m_poInformInt = new ngq_InformInteractionC(p_poFullIntMgr, strings, &m_oLogInt);
        m_poQueryInt = new ngq_QueryInteractionC(p_poFullIntMgr, strings, &m_oLogInt);
    } else {
        m_poInformInt = new ngc_InformInteractionC(p_poFullIntMgr, strings, &m_oLogInt);
        m_poQueryInt = new ngc_QueryInteractionC(p_poFullIntMgr, strings, &m_oLogInt);
    }
}

ngc_InteractionManagerC::~ngc_InteractionManagerC() {
    delete m_poQuietIntMgr;
    delete m_poFullIntMgr;
    // These no longer touch the full manager or its string manager.
    delete m_poInformInt;
    delete m_poQueryInt;
}

ngi_InteractionI* ngc_InteractionManagerC::ObtainObject(unsigned long p_nClassId) {
    switch (p_nClassId) {
        case ngi_InformInteractionI::m_nClassId: return m_poInformInt;
        case ngi_QueryInteractionI::m_nClassId: return m_poQueryInt;
        case ngi_AuthRequestInteractionI::m_nClassId:
        case ngi_FileSystemInteractionI::m_nClassId: return m_poQuietIntMgr->ObtainObject(p_nClassId);
        case ngi_ImageInteractionI::m_nClassId:
        case ngi_LogInteractionI::m_nClassId:
        case ngi_ProgressInteractionI::m_nClassId:
        case ngi_TrayIconInteractionI::m_nClassId:
            return m_poFullIntMgr != nullptr ? m_poFullIntMgr->ObtainObject(p_nClassId) : nullptr;
        default: return nullptr;
    }
}

ngi_ImageInteractionI* ngc_InteractionManagerC::ObtainImageInteraction(ngi_ImageTypeT p_nType) {
    return m_poFullIntMgr != nullptr ? m_poFullIntMgr->ObtainImageInteraction(p_nType) : nullptr;
}

ngi_StringManagerI* ngc_InteractionManagerC::ObtainStringManager() {
    return m_poFullIntMgr != nullptr ? m_poFullIntMgr->ObtainStringManager() : nullptr;
}

void ngc_InteractionManagerC::Flush() {
    if (m_poFullIntMgr != nullptr) {
        m_poFullIntMgr->Flush();
    }
}

BooleanT ngc_InteractionManagerC::IsGUIVisible() {
    return m_poFullIntMgr != nullptr ? m_poFullIntMgr->IsGUIVisible() : 0;
}

void ngc_InteractionManagerC::SetShowGUI(BooleanT p_bShow) {
    if (m_poFullIntMgr != nullptr) {
        m_poFullIntMgr->SetShowGUI(p_bShow);
    }
}

void ngc_InteractionManagerC::ProcessMessage(void* p_pMessage) {
    if (m_poFullIntMgr != nullptr) {
        m_poFullIntMgr->ProcessMessage(p_pMessage);
    }
}
