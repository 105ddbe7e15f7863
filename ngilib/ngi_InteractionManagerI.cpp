#include "ngilib/ngi_InteractionManagerI.h"

#include "ngilib/ngi_HandlerC.h"

ngi_InteractionManagerI::ngi_InteractionManagerI() : m_EndSessionHandlerP(nullptr), m_HaveWork(0) {}

ngi_InteractionManagerI::~ngi_InteractionManagerI() { delete m_EndSessionHandlerP; }

BooleanT ngi_InteractionManagerI::IsGUIVisible() { return 0; }

void ngi_InteractionManagerI::SetShowGUI(BooleanT) {}

BooleanT ngi_InteractionManagerI::CanHideGUI() const { return 1; }

const char* ngi_InteractionManagerI::UILevelToString(ngi_UserInteractionLevelT) { return "DEFAULT"; }

ngi_UserInteractionLevelT ngi_InteractionManagerI::StringToUILevel(const char*) {
    return UI_LEVEL_DEFAULT;
}
