// The tray icon. No manager of this system provides one; the progress
// window hands its heading text to one when a manager does.
// Slots: destructors, GetClassId, SetText.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "ngilib/ngi_InteractionI.h"

class ngi_OutputStringC;

class ngi_TrayIconInteractionI : public ngi_InteractionI {
public:
    static constexpr unsigned long m_nClassId = 9;
    static unsigned long ClassId() { return m_nClassId; }

    ~ngi_TrayIconInteractionI() override {}
    unsigned long GetClassId() const override { return m_nClassId; }
    // The icon's text (at most 63 characters); p_bShow shows it at once.
    virtual void SetText(const ngi_OutputStringC& p_oText, BooleanT p_bShow) = 0;
};
