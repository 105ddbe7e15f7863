// The base of the test managers: no images and no string manager, the
// flushes and the interactions given back counted. A subclass says which
// interactions it hands out.
#pragma once

#include "ngilib/ngi_InteractionManagerI.h"

namespace ngitest {

class ManagerStubT : public ngi_InteractionManagerI {
public:
    void ReleaseObject(ngi_InteractionI*) override { ++m_nReleased; }
    ngi_ImageInteractionI* ObtainImageInteraction(ngi_ImageTypeT) override { return nullptr; }
    void ReleaseImageInteraction(ngi_ImageTypeT) override {}
    ngi_StringManagerI* ObtainStringManager() override { return nullptr; }
    void ReleaseStringManager() override {}
    void Flush() override { ++m_nFlushes; }
    ngi_UserInteractionLevelT GetInteractionLevel() override { return UI_LEVEL_DEFAULT; }
    void ProcessMessage(void*) override {}

    int m_nFlushes = 0;
    int m_nReleased = 0;
};

}  // namespace ngitest
