/*
 * Decides for reports, plain questions and table questions whether the full manager or the base
 * class handles them. A request goes on when there is a full manager, the rule fixed at
 * construction selects it, and that manager has an object of the kind. ngq_ForwardTo then obtains
 * the object, runs the lambda on it, gives it back and may hide the window. If one of these
 * conditions fails, the base class gets the same arguments.
 */
#include "ngqlib/ngq_Forwarding.h"

#include "ngilib/ngi_Types.h"
#include "ngqlib/ngq_Forward.h"

void ngq_ForwardingInformC::Report(ngi_InformT p_nType, long p_nCode, const ngi_OutputStringC* p_poText,
                                    const ngi_OutputStringC* p_poHeading, int p_nResponseFlags, const char* p_sURL,
                                    const ngi_HelpDataI* p_poHelpData, const ngi_OutputStringC* p_poResponseText) {
    // The order matters: the null check protects ngq_ForwardTo, which uses the pointer at once,
    // and ngq_ForwardTo comes last because it already delivers the report. Under a rule with flag
    // 128 and no errors, flags of 64 give 64 & 128 = 0, so the report stays here.
    if (m_poIntMgr != nullptr &&
        ((p_nResponseFlags & m_oRule.m_nFlag) != 0 || (m_oRule.m_bErrors && p_nType == INFORM_ERROR)) &&
        ngq_ForwardTo<ngi_InformInteractionI>(m_poIntMgr, m_oRule.m_bHide, [&](ngi_InformInteractionI& p_oInform) {
            p_oInform.Report(p_nType, p_nCode, p_poText, p_poHeading, p_nResponseFlags, p_sURL, p_poHelpData,
                             p_poResponseText);
        })) {
        return;
    }
    // The qualified name calls the base version directly. A plain call to Report would come back
    // to this override without end.
    ngi_InformInteractionI::Report(p_nType, p_nCode, p_poText, p_poHeading, p_nResponseFlags, p_sURL, p_poHelpData,
                                   p_poResponseText);
}

int ngq_ForwardingQueryC::AskQuestion(int p_nAllowed, int p_nDefault, const ngi_OutputStringC* p_poText,
                                       const ngi_OutputStringC* p_poHeading, const char* p_sURL,
                                       const ngi_HelpDataI* p_poHelpData, const ngi_OutputStringC* p_poResponseText) {
    // The lambda returns nothing, so the full manager's answer comes out through this captured
    // variable.
    int answer = p_nDefault;
    // A question carries the flag in its mask of allowed answers: 6 | 128 = 134, and 134 & 128 is
    // not 0, so it goes on. The mask is passed with the flag still set. m_bErrors plays no part
    // for questions.
    if (m_poIntMgr != nullptr && (p_nAllowed & m_oRule.m_nFlag) != 0 &&
        ngq_ForwardTo<ngi_QueryInteractionI>(m_poIntMgr, m_oRule.m_bHide, [&](ngi_QueryInteractionI& p_oQuery) {
            answer = p_oQuery.AskQuestion(p_nAllowed, p_nDefault, p_poText, p_poHeading, p_sURL, p_poHelpData,
                                          p_poResponseText);
        })) {
        return answer;
    }
    return ngi_QueryInteractionI::AskQuestion(p_nAllowed, p_nDefault, p_poText, p_poHeading, p_sURL, p_poHelpData,
                                              p_poResponseText);
}

int ngq_ForwardingQueryC::AskTableQuestion(int p_nAllowed, int p_nDefault, const ngi_TableDataC& p_oTable,
                                            const ngi_OutputStringC* p_poText, const ngi_OutputStringC* p_poHeading,
                                            const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                                            const ngi_OutputStringC* p_poResponseText,
                                            void (*p_fDoubleClick)(int, int, int, int),
                                            void (*p_fRightClick)(int, int, int, int), int p_nCallbackData) {
    int answer = p_nDefault;
    // The same test as in AskQuestion. The table and both click callbacks are passed on as they
    // came.
    if (m_poIntMgr != nullptr && (p_nAllowed & m_oRule.m_nFlag) != 0 &&
        ngq_ForwardTo<ngi_QueryInteractionI>(m_poIntMgr, m_oRule.m_bHide, [&](ngi_QueryInteractionI& p_oQuery) {
            answer = p_oQuery.AskTableQuestion(p_nAllowed, p_nDefault, p_oTable, p_poText, p_poHeading, p_sURL,
                                               p_poHelpData, p_poResponseText, p_fDoubleClick, p_fRightClick,
                                               p_nCallbackData);
        })) {
        return answer;
    }
    return ngi_QueryInteractionI::AskTableQuestion(p_nAllowed, p_nDefault, p_oTable, p_poText, p_poHeading, p_sURL,
                                                   p_poHelpData, p_poResponseText, p_fDoubleClick, p_fRightClick,
                                                   p_nCallbackData);
}
