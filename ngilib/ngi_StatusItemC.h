// One status item of a progress window: a text, an id and a state.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "ngilib/ngi_OutputStringC.h"

enum ngi_StatusItemT { SXL_TASK = 0, SXL_SUBTASK = 1 };

class ngi_StatusItemC {
public:
    ngi_StatusItemC(const ngi_OutputStringC& p_oText, int p_nID, BooleanT p_bState)
        : m_oText(p_oText), m_nID(p_nID), m_bState(p_bState) {}

    void SetText(const ngi_OutputStringC& p_oText) { m_oText = p_oText; }
    void SetID(int p_nID) { m_nID = p_nID; }
    void SetState(BooleanT p_bState) { m_bState = p_bState; }
    const ngi_OutputStringC& GetText() const { return m_oText; }
    int GetID() const { return m_nID; }
    BooleanT GetState() const { return m_bState; }

private:
    ngi_OutputStringC m_oText;
    int m_nID;
    BooleanT m_bState;
};
