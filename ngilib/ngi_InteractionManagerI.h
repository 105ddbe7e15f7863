// The one interface through which the system talks to its user. The task
// context holds the current manager; the terminal, quiet and status managers
// implement it. The slot order is a binary interface between deliverables
// and plug-ins.
#pragma once

#include "common/comlib/JEXGUID.h"
#include "common/string/api/BasicTypes.h"
#include "ngilib/ngi_Types.h"

// {44692ED1-9269-11D3-9C08-004005E12D13}: what a component asks its context
// object for to reach the host's interaction manager.
inline constexpr JEXGUID IID_InteractionManager = {
    0x44692ED1, 0x9269, 0x11D3, {0x9C, 0x08, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};

class ngi_HandlerC;
class ngi_ImageInteractionI;
class ngi_InteractionI;
class ngi_StringManagerI;

class ngi_InteractionManagerI {
public:
    ngi_InteractionManagerI();
    ngi_InteractionManagerI(const ngi_InteractionManagerI&) = delete;
    ngi_InteractionManagerI& operator=(const ngi_InteractionManagerI&) = delete;
    // Deletes the end-of-session handler.
    virtual ~ngi_InteractionManagerI();

    // The manager's interaction of that class id, owned by the manager;
    // null for a kind it lacks. Give it back with ReleaseObject.
    virtual ngi_InteractionI* ObtainObject(unsigned long p_nClassId) = 0;
    virtual void ReleaseObject(ngi_InteractionI* p_poInteraction) = 0;
    virtual ngi_ImageInteractionI* ObtainImageInteraction(ngi_ImageTypeT p_nType) = 0;
    virtual void ReleaseImageInteraction(ngi_ImageTypeT p_nType) = 0;
    // Owned by the manager; give it back with ReleaseStringManager.
    virtual ngi_StringManagerI* ObtainStringManager() = 0;
    virtual void ReleaseStringManager() = 0;
    virtual void Flush() = 0;
    virtual ngi_UserInteractionLevelT GetInteractionLevel() = 0;
    virtual BooleanT IsGUIVisible();
    virtual void SetShowGUI(BooleanT p_bShow);
    virtual BooleanT CanHideGUI() const;
    virtual void ProcessMessage(void* p_pMessage) = 0;

    // "DEFAULT" for every level.
    static const char* UILevelToString(ngi_UserInteractionLevelT p_nLevel);
    // UI_LEVEL_DEFAULT for every text.
    static ngi_UserInteractionLevelT StringToUILevel(const char* p_sText);

    // Owned; null when made.
    ngi_HandlerC* m_EndSessionHandlerP;
    // For the implementations; the base leaves it alone.
    BooleanT m_HaveWork;
};
