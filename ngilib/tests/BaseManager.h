// A manager made of the base interactions over a plain string manager, as
// a test double and for the driver: every request is logged and answered
// with its default.
#pragma once

#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_LogInteractionI.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_StringManagerC.h"
#include "ngilib/tests/ManagerStub.h"

namespace ngitest {

class BaseManagerT : public ManagerStubT {
public:
    BaseManagerT()
        : m_oInform(&m_oStrings, &m_oLog),
          m_oQuery(&m_oStrings, &m_oLog),
          m_oAuth(&m_oStrings, &m_oLog),
          m_oSelect(&m_oStrings, &m_oLog),
          m_oProgress(this) {}
    ngi_InteractionI* ObtainObject(unsigned long p_nClassId) override {
        switch (p_nClassId) {
            case 0: return &m_oInform;
            case 1: return &m_oQuery;
            case 2: return &m_oAuth;
            case 3: return &m_oSelect;
            case 4: return &m_oLog;
            case 5: return &m_oProgress;
            default: return nullptr;
        }
    }
    ngi_StringManagerI* ObtainStringManager() override { return &m_oStrings; }

    ngi_StringManagerC m_oStrings;
    ngi_LogInteractionI m_oLog;
    ngi_InformInteractionI m_oInform;
    ngi_QueryInteractionI m_oQuery;
    ngi_AuthRequestInteractionI m_oAuth;
    ngi_FileSystemInteractionI m_oSelect;
    ngi_ProgressInteractionI m_oProgress;
};

}  // namespace ngitest
