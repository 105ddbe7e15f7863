// Report and question objects that hand flagged requests to a full manager
// and log the rest with their defaults: the quiet manager's (flag 128, the
// full manager's window hidden afterwards) and the status manager's (flag
// 64 and every error, the window left as it is).
#pragma once

#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"

class ngi_InteractionManagerI;

// Which requests go to the full manager, and what follows.
struct ngq_ForwardRuleT {
    // The response flag that sends a request on (64 or 128).
    int m_nFlag;
    // Every error report goes on, flagged or not.
    bool m_bErrors;
    // The full manager is told to hide its window afterwards.
    bool m_bHide;
};

class ngq_ForwardingInformC : public ngi_InformInteractionI {
public:
    // The full manager may be null (nothing goes on); not owned.
    ngq_ForwardingInformC(const ngq_ForwardRuleT& p_oRule, ngi_InteractionManagerI* p_poIntMgr,
                          ngi_StringManagerI* p_poStringMgr, ngi_LogInteractionI* p_poLogInt)
        : ngi_InformInteractionI(p_poStringMgr, p_poLogInt), m_poIntMgr(p_poIntMgr), m_oRule(p_oRule) {}

    void Report(ngi_InformT p_nType, long p_nCode, const ngi_OutputStringC* p_poText,
                const ngi_OutputStringC* p_poHeading, int p_nResponseFlags, const char* p_sURL,
                const ngi_HelpDataI* p_poHelpData, const ngi_OutputStringC* p_poResponseText) override;

    ngi_InteractionManagerI* m_poIntMgr;

private:
    ngq_ForwardRuleT m_oRule;
};

// Only plain and table questions go on; the others are always logged with
// their defaults.
class ngq_ForwardingQueryC : public ngi_QueryInteractionI {
public:
    // The full manager may be null (nothing goes on); not owned.
    ngq_ForwardingQueryC(const ngq_ForwardRuleT& p_oRule, ngi_InteractionManagerI* p_poIntMgr,
                         ngi_StringManagerI* p_poStringMgr, ngi_LogInteractionI* p_poLogInt)
        : ngi_QueryInteractionI(p_poStringMgr, p_poLogInt), m_poIntMgr(p_poIntMgr), m_oRule(p_oRule) {}

    int AskQuestion(int p_nAllowed, int p_nDefault, const ngi_OutputStringC* p_poText,
                    const ngi_OutputStringC* p_poHeading, const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                    const ngi_OutputStringC* p_poResponseText) override;
    int AskTableQuestion(int p_nAllowed, int p_nDefault, const ngi_TableDataC& p_oTable,
                         const ngi_OutputStringC* p_poText, const ngi_OutputStringC* p_poHeading,
                         const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                         const ngi_OutputStringC* p_poResponseText, void (*p_fDoubleClick)(int, int, int, int),
                         void (*p_fRightClick)(int, int, int, int), int p_nCallbackData) override;

    ngi_InteractionManagerI* m_poIntMgr;

private:
    ngq_ForwardRuleT m_oRule;
};
