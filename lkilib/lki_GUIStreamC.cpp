/*
 * Turns each poll into a flush of the interaction manager.
 */
#include "lkilib/lki_GUIStreamC.h"

#include "ngilib/ngi_InteractionManagerI.h"

int lki_GUIStreamC::PollOrFd(StrNotifyT) {
    if (m_poIntMgr != nullptr) m_poIntMgr->Flush();
    return -1;
}
