#include "ngtlib/ngt_InteractionManagerC.h"

#include "ngilib/ngi_LogInteractionI.h"
#include "ngilib/ngi_StringManagerWithCatalogC.h"
#include "ngilib/ngi_UICatalogPath.h"
#include "ngtlib/ngt_AuthRequestInteractionC.h"
#include "ngtlib/ngt_FileSystemInteractionC.h"
#include "ngtlib/ngt_ImageInteractionC.h"
#include "ngtlib/ngt_InformInteractionC.h"
#include "ngtlib/ngt_ProgressInteractionC.h"
#include "ngtlib/ngt_QueryInteractionC.h"

ngt_InteractionManagerC::ngt_InteractionManagerC()
    : m_InformP(nullptr),
      m_QueryP(nullptr),
      m_AuthP(nullptr),
      m_FileSysP(nullptr),
      m_LogP(nullptr),
      m_ProgP(nullptr),
      m_ImgMgrP(nullptr),
      m_StrMgrP(nullptr) {
    // Each step asks this manager for what the steps before it made.
    const std::string path = ngi_UICatalogPath();
    m_StrMgrP = new ngi_StringManagerWithCatalogC(path.c_str());
    m_StrMgrP->OpenCatalog();
    m_ImgMgrP = new ngt_ImageInteractionC();
    m_LogP = new ngi_LogInteractionI();
    m_InformP = new ngt_InformInteractionC(this);
    m_QueryP = new ngt_QueryInteractionC(this);
    m_AuthP = new ngt_AuthRequestInteractionC(this);
    m_FileSysP = new ngt_FileSystemInteractionC(this);
    m_ProgP = new ngt_ProgressInteractionC(this);
    m_ProgP->InitVersionInfo(*m_StrMgrP);
}

ngt_InteractionManagerC::~ngt_InteractionManagerC() {
    delete m_InformP;
    delete m_QueryP;
    delete m_AuthP;
    delete m_FileSysP;
    delete m_ProgP;
    delete m_LogP;
    delete m_ImgMgrP;
    if (m_StrMgrP != nullptr) {
        m_StrMgrP->CloseCatalog();
        delete m_StrMgrP;
    }
}

ngi_InteractionI* ngt_InteractionManagerC::ObtainObject(unsigned long p_nClassId) {
    switch (p_nClassId) {
        case ngi_ProgressInteractionI::m_nClassId: return m_ProgP;
        case ngi_InformInteractionI::m_nClassId: return m_InformP;
        case ngi_QueryInteractionI::m_nClassId: return m_QueryP;
        case ngi_AuthRequestInteractionI::m_nClassId: return m_AuthP;
        case ngi_FileSystemInteractionI::m_nClassId: return m_FileSysP;
        case ngi_LogInteractionI::m_nClassId: return m_LogP;
        case ngi_ImageInteractionI::m_nClassId: return m_ImgMgrP;
        default: return nullptr;  // the tray icon among them: a terminal has none
    }
}

ngi_ImageInteractionI* ngt_InteractionManagerC::ObtainImageInteraction(ngi_ImageTypeT) {
    return m_ImgMgrP;
}

ngi_StringManagerI* ngt_InteractionManagerC::ObtainStringManager() {
    return m_StrMgrP;
}
