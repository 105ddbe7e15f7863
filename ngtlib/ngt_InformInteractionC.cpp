#include "ngtlib/ngt_InformInteractionC.h"

#include "common/cmnlib/EnumNumber.h"
#include "common/cmnlib/assert.h"
#include "ngtlib/ngt_ConsoleSessionC.h"
#include "ngtlib/ngt_InteractionManagerC.h"
#include "ngtlib/ngt_ScreenText.h"

JexStringC ngt_InformInteractionC::m_ErrorStr("Error: ");
JexStringC ngt_InformInteractionC::m_WarningStr("Warning: ");
JexStringC ngt_InformInteractionC::m_InfoStr("Information: ");

ngt_InformInteractionC::ngt_InformInteractionC(ngt_InteractionManagerC* p_poIntMgr)
    : ngi_InformInteractionI(
          p_poIntMgr->ObtainStringManager(), ngt_LogInteractionOf(p_poIntMgr)) {
    Initialize(p_poIntMgr);
}

void ngt_InformInteractionC::Initialize(ngt_InteractionManagerC* p_poIntMgr) {
    static const ngt_ScreenTextT texts[] = {
        {&m_ErrorStr, 0xE08D0002, "\001\001i\001Error: "},
        {&m_WarningStr, 0xE08D0003, "\001\001i\001Warning: "},
        {&m_InfoStr, 0xE08D0004, "\001\001i\001Information: "},
    };
    ngt_LoadScreenTexts(p_poIntMgr, texts);
}

void ngt_InformInteractionC::Report(ngi_InformT p_nType, long p_nCode, const ngi_OutputStringC* p_poText,
                                    const ngi_OutputStringC* p_poHeading, int p_nResponseFlags,
                                    const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                                    const ngi_OutputStringC* p_poResponseText) {
    {
        const ngt_ConsoleSessionC console;
        console.Print("*** ");
        switch (CmnEnumNumber(p_nType)) {
            case INFORM_WARNING: console.Out().Output(m_WarningStr); break;
            case INFORM_ERROR: console.Out().Output(m_ErrorStr); break;
            case INFORM_MESSAGE: console.Out().Output(m_InfoStr); break;
            default: CMN_ASSERT_MSG(false, "unknown report type"); break;
        }
        console.PrintLine(ngt_TextOf(p_poHeading));
        const char* text = ngt_TextOf(p_poText);
        if (text != nullptr) {
            console.Out().OutputVA("***   %s\n", text);
        }
    }
    ngi_InformInteractionI::Report(p_nType, p_nCode, p_poText, p_poHeading, p_nResponseFlags, p_sURL,
                                   p_poHelpData, p_poResponseText);
}
