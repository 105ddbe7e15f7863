/*
 * Fills a table of text variables through the interaction manager's string manager, leaving them
 * as they were when either manager is null, and offers lookups for the log interaction and an
 * output string's text.
 */
#include "ngtlib/ngt_ScreenText.h"

#include "ngilib/ngi_LogInteractionI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_StringManagerI.h"
#include "ngtlib/ngt_InteractionManagerC.h"

void ngt_LoadScreenTexts(ngt_InteractionManagerC* p_poIntMgr, const ngt_ScreenTextT* p_aoTexts, int p_nCount) {
    if (p_poIntMgr == nullptr) {
        return;
    }
    ngi_StringManagerI* strings = p_poIntMgr->ObtainStringManager();
    if (strings != nullptr) {
        for (int i = 0; i < p_nCount; ++i) {
            const ngi_OutputStringC text =
                strings->FormOutputString(nullptr, p_aoTexts[i].m_nCode, p_aoTexts[i].m_sRecord);
            *p_aoTexts[i].m_psText = JexStringC(text.GetText());
        }
    }
    // Runs even when the obtain above gave null, so each obtain has its release.
    p_poIntMgr->ReleaseStringManager();
}

const char* ngt_TextOf(const ngi_OutputStringC* p_poText) {
    return p_poText != nullptr ? p_poText->GetText() : nullptr;
}

ngi_LogInteractionI* ngt_LogInteractionOf(ngt_InteractionManagerC* p_poIntMgr) {
    return static_cast<ngi_LogInteractionI*>(p_poIntMgr->ObtainObject(ngi_LogInteractionI::m_nClassId));
}
