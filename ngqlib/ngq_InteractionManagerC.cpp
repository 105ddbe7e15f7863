/*
 * Sets up the interaction objects for runs without a user and hands them out by class id. Those
 * that report, ask or log share one string manager and one log object. Tray icon requests and
 * messages are passed to the full manager if there is one, and it is destroyed here.
 */
#include "ngqlib/ngq_InteractionManagerC.h"

#include "ngilib/ngi_TrayIconInteractionI.h"
#include "ngilib/ngi_UICatalogPath.h"

// Members are built in the order of their declaration, so the string manager and the log must stay
// declared before the objects that take their addresses.
ngq_InteractionManagerC::ngq_InteractionManagerC(ngi_InteractionManagerI* p_poFullIntMgr)
    : m_poFullIntMgr(p_poFullIntMgr),
      m_oStringMgr(nullptr),
      m_oLogInt(),
      m_oInformInt(p_poFullIntMgr, &m_oStringMgr, &m_oLogInt),
      m_oAuthInt(&m_oStringMgr, &m_oLogInt, nullptr),
      m_oQueryInt(p_poFullIntMgr, &m_oStringMgr, &m_oLogInt),
      m_oFileSysInt(&m_oStringMgr, &m_oLogInt),
      m_oDummyImageInt(),
      m_oProgressInt(this),
      m_oBannerInt() {
    // The local string keeps the pointer given to SetCatalog valid until the catalogue has been
    // opened.
    const std::string path = ngi_UICatalogPath();
    m_oStringMgr.SetCatalog(path.c_str());
    m_oStringMgr.OpenCatalog();
}

ngq_InteractionManagerC::~ngq_InteractionManagerC() {
    delete m_poFullIntMgr;
    m_poFullIntMgr = nullptr;
}

ngi_InteractionI* ngq_InteractionManagerC::ObtainObject(unsigned long p_nClassId) {
    switch (p_nClassId) {
        case ngi_InformInteractionI::m_nClassId: return &m_oInformInt;
        case ngi_QueryInteractionI::m_nClassId: return &m_oQueryInt;
        case ngi_AuthRequestInteractionI::m_nClassId: return &m_oAuthInt;
        case ngi_FileSystemInteractionI::m_nClassId: return &m_oFileSysInt;
        case ngi_ImageInteractionI::m_nClassId: return &m_oDummyImageInt;
        case ngi_LogInteractionI::m_nClassId: return &m_oLogInt;
        case ngi_ProgressInteractionI::m_nClassId: return &m_oProgressInt;
        case ngi_TrayIconInteractionI::m_nClassId:
            // The full manager may have no tray icon either, so callers have to expect null in
            // both cases.
            return m_poFullIntMgr != nullptr ? m_poFullIntMgr->ObtainObject(p_nClassId) : nullptr;
        default: return nullptr;
    }
}

void ngq_InteractionManagerC::ProcessMessage(void* p_pMessage) {
    if (m_poFullIntMgr != nullptr) {
        m_poFullIntMgr->ProcessMessage(p_pMessage);
    }
}
