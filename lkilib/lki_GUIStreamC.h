// lki_GUIStreamC: services the user interface once per poll cycle while a
// retrieval runs, without keeping the loop alive on its own.
#pragma once

#include "common/netlib/GUIStreamC.h"

class ngi_InteractionManagerI;

class lki_GUIStreamC : public GUIStreamC {
public:
    explicit lki_GUIStreamC(ngi_InteractionManagerI* p_poIntMgr) : m_poIntMgr(p_poIntMgr) {}
    // Flushes the interaction manager; no descriptor.
    int PollOrFd(StrNotifyT) override;

    ngi_InteractionManagerI* m_poIntMgr;  // not owned
};
