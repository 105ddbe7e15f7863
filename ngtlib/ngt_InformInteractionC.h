// Reports on the terminal: "*** " and the type's word with the heading, then
// "***   " and the text; no key is awaited. Then logged as the base does.
#pragma once

#include "common/comlib/JexStringC.h"
#include "ngilib/ngi_InformInteractionI.h"

class ngt_InteractionManagerC;

class ngt_InformInteractionC : public ngi_InformInteractionI {
public:
    explicit ngt_InformInteractionC(ngt_InteractionManagerC* p_poIntMgr);

    // An unknown type is a broken invariant.
    void Report(ngi_InformT p_nType, long p_nCode, const ngi_OutputStringC* p_poText,
                const ngi_OutputStringC* p_poHeading, int p_nResponseFlags, const char* p_sURL,
                const ngi_HelpDataI* p_poHelpData, const ngi_OutputStringC* p_poResponseText) override;

    static void Initialize(ngt_InteractionManagerC* p_poIntMgr);
    static void Finalize(ngt_InteractionManagerC*) {}

    static JexStringC m_ErrorStr;    // "Error: "
    static JexStringC m_WarningStr;  // "Warning: "
    static JexStringC m_InfoStr;     // "Information: "
};
