// The interaction manager of status mode: the full manager's progress, log
// and image objects are handed out unchanged, so the user follows the run;
// errors and requests flagged for status mode reach the user; credentials
// and directories are answered by an inner quiet manager.
#pragma once

#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_LogInteractionI.h"

class ngi_InformInteractionI;
class ngi_QueryInteractionI;
class ngq_InteractionManagerC;

class ngc_InteractionManagerC : public ngi_InteractionManagerI {
public:
    // Takes over p_poFullIntMgr (not null) and destroys it with itself.
    // With p_bStatusMode only requests flagged for quiet mode (128) reach
    // the user, errors included. The inner quiet manager needs the current
    // task context's environment (UIMsgCatPath).
    ngc_InteractionManagerC(ngi_InteractionManagerI* p_poFullIntMgr, BooleanT p_bStatusMode);
    ~ngc_InteractionManagerC() override;

    // Unknown kinds answer null.
    ngi_InteractionI* ObtainObject(unsigned long p_nClassId) override;
    void ReleaseObject(ngi_InteractionI*) override {}
    ngi_ImageInteractionI* ObtainImageInteraction(ngi_ImageTypeT p_nType) override;
    void ReleaseImageInteraction(ngi_ImageTypeT) override {}
    ngi_StringManagerI* ObtainStringManager() override;
    void ReleaseStringManager() override {}
    void Flush() override;
    ngi_UserInteractionLevelT GetInteractionLevel() override { return UI_LEVEL_AUTO; }
    BooleanT IsGUIVisible() override;
    void SetShowGUI(BooleanT p_bShow) override;
    void ProcessMessage(void* p_pMessage) override;

    ngq_InteractionManagerC* m_poQuietIntMgr;
    ngi_InteractionManagerI* m_poFullIntMgr;
    ngi_InformInteractionI* m_poInformInt;
    ngi_QueryInteractionI* m_poQueryInt;
    ngi_LogInteractionI m_oLogInt;
};
