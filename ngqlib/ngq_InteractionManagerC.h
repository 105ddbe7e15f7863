// The interaction manager for runs without a user: reports and questions
// are logged and answered with their defaults, credentials come from the
// saved list only, a directory request keeps its default. Requests flagged
// for quiet mode (128) go to the full manager when one was given.
#pragma once

#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_StringManagerWithCatalogC.h"
#include "ngqlib/ngq_Interactions.h"

class ngq_InteractionManagerC : public ngi_InteractionManagerI {
public:
    // Takes over p_poFullIntMgr (may be null) and destroys it with itself.
    // Opens the UIMsgCatPath catalogue of the current task context's
    // environment (none set: the default texts).
    explicit ngq_InteractionManagerC(ngi_InteractionManagerI* p_poFullIntMgr);
    ~ngq_InteractionManagerC() override;

    // The owned object of the kind; the tray icon is the full manager's;
    // without a full manager, and for unknown kinds, null.
    ngi_InteractionI* ObtainObject(unsigned long p_nClassId) override;
    void ReleaseObject(ngi_InteractionI*) override {}
    ngi_ImageInteractionI* ObtainImageInteraction(ngi_ImageTypeT) override { return &m_oBannerInt; }
    void ReleaseImageInteraction(ngi_ImageTypeT) override {}
    ngi_StringManagerI* ObtainStringManager() override { return &m_oStringMgr; }
    void ReleaseStringManager() override {}
    void Flush() override {}
    ngi_UserInteractionLevelT GetInteractionLevel() override { return UI_LEVEL_AUTO_CONSOLE; }
    void ProcessMessage(void* p_pMessage) override;

    ngi_InteractionManagerI* m_poFullIntMgr;
    ngi_StringManagerWithCatalogC m_oStringMgr;
    ngq_LogInteractionC m_oLogInt;
    ngq_InformInteractionC m_oInformInt;
    ngq_AuthRequestInteractionC m_oAuthInt;
    ngq_QueryInteractionC m_oQueryInt;
    ngq_FileSystemInteractionC m_oFileSysInt;
    ngq_ImageInteractionC m_oDummyImageInt;
    ngq_ProgressInteractionC m_oProgressInt;
    ngq_ImageInteractionC m_oBannerInt;
};
