// The log interaction: writes user-interface texts to the log at level 'U'.
// Used as it is by every manager. Slots: destructors, GetClassId, Log.
#pragma once

#include "ngilib/ngi_InteractionI.h"

class ngi_OutputStringC;

class ngi_LogInteractionI : public ngi_InteractionI {
public:
    static constexpr unsigned long m_nClassId = 4;
    static unsigned long ClassId() { return m_nClassId; }

    ~ngi_LogInteractionI() override {}
    unsigned long GetClassId() const override { return m_nClassId; }
    // A given, non-empty message is logged at 'U', sub-level 0, with code
    // 0xE0050001, the text being the argument (never the format).
    virtual void Log(const ngi_OutputStringC* p_poMessage);
};
