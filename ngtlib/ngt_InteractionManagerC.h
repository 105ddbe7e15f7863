// The interaction manager for a user at a text terminal. It owns one
// object of each kind; each draws on standard output and reads standard
// input through the console. The quiet and status managers wrap one and
// hand it the requests that must reach the user.
#pragma once

#include "ngilib/ngi_InteractionManagerI.h"

class ngi_LogInteractionI;
class ngi_StringManagerWithCatalogC;
class ngt_AuthRequestInteractionC;
class ngt_FileSystemInteractionC;
class ngt_ImageInteractionC;
class ngt_InformInteractionC;
class ngt_ProgressInteractionC;
class ngt_QueryInteractionC;

class ngt_InteractionManagerC : public ngi_InteractionManagerI {
public:
    // Needs the current task context's environment for UIMsgCatPath (none
    // set: the default texts). Installs the interrupt handler.
    ngt_InteractionManagerC();
    ~ngt_InteractionManagerC() override;

    // The owned object of the kind; the image kind answers the image
    // object; the tray icon and unknown kinds answer null.
    ngi_InteractionI* ObtainObject(unsigned long p_nClassId) override;
    void ReleaseObject(ngi_InteractionI*) override {}
    ngi_ImageInteractionI* ObtainImageInteraction(ngi_ImageTypeT p_nType) override;
    void ReleaseImageInteraction(ngi_ImageTypeT) override {}
    ngi_StringManagerI* ObtainStringManager() override;
    void ReleaseStringManager() override {}
    void Flush() override {}
    ngi_UserInteractionLevelT GetInteractionLevel() override { return UI_LEVEL_LITE; }
    void ProcessMessage(void*) override {}

    ngt_InformInteractionC* m_InformP;
    ngt_QueryInteractionC* m_QueryP;
    ngt_AuthRequestInteractionC* m_AuthP;
    ngt_FileSystemInteractionC* m_FileSysP;
    ngi_LogInteractionI* m_LogP;
    ngt_ProgressInteractionC* m_ProgP;
    ngt_ImageInteractionC* m_ImgMgrP;
    ngi_StringManagerWithCatalogC* m_StrMgrP;
};
