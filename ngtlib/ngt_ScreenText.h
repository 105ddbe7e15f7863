// The words the terminal interactions print: class-wide texts with compiled
// English defaults, replaced from the user-interface catalogue whenever an
// object of the class is made.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/error/api/ErrorTypes.h"

class ngt_InteractionManagerC;

struct ngt_ScreenTextT {
    JexStringC* m_psText;
    ErrorT m_nCode;
    // The default record: "\001\001i\001" and the default text.
    const char* m_sRecord;
};

// Forms each text through the manager's string manager (the catalogue's
// text for the code, else the default).
void ngt_LoadScreenTexts(ngt_InteractionManagerC* p_poIntMgr, const ngt_ScreenTextT* p_aoTexts, int p_nCount);

template <int N>
void ngt_LoadScreenTexts(ngt_InteractionManagerC* p_poIntMgr, const ngt_ScreenTextT (&p_aoTexts)[N]) {
    ngt_LoadScreenTexts(p_poIntMgr, p_aoTexts, N);
}

class ngi_LogInteractionI;
class ngi_OutputStringC;

// The manager's log interaction (what every terminal interaction logs through).
ngi_LogInteractionI* ngt_LogInteractionOf(ngt_InteractionManagerC* p_poIntMgr);

// The text of an output string, or null when none is given.
const char* ngt_TextOf(const ngi_OutputStringC* p_poText);
