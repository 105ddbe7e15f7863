#include "ngqlib/ngq_Interactions.h"

#include <cstring>

#include "common/comlib/JexStringC.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_Types.h"
#include "ngqlib/ngq_Forward.h"

namespace {

bool forQuiet(ngi_InteractionManagerI* p_poIntMgr, int p_nFlags) {
    return p_poIntMgr != nullptr && (p_nFlags & RESPONSE_SHOW_IN_QUIET) != 0;
}

// The text into the buffer, cut to its length less two and terminated.
void copyOut(const JexStringC& p_sText, char* p_sBuffer, int p_nLength) {
    if (p_sBuffer == nullptr || p_nLength <= 0) {
        return;
    }
    int n = p_nLength - 2 < p_sText.length() ? p_nLength - 2 : p_sText.length();
    if (n < 0) {
        n = 0;
    }
    std::memcpy(p_sBuffer, p_sText.c_str(), static_cast<size_t>(n));
    p_sBuffer[n] = '\0';
}

void wipe(JexStringC& p_sText) {
    if (p_sText.m_sStr != nullptr && p_sText.m_nAlloc > 0) {
        explicit_bzero(p_sText.m_sStr, static_cast<size_t>(p_sText.m_nAlloc));
    }
}

}  // namespace

void ngq_InformInteractionC::Report(ngi_InformT p_nType, long p_nCode, const ngi_OutputStringC* p_poText,
                                    const ngi_OutputStringC* p_poHeading, int p_nResponseFlags, const char* p_sURL,
                                    const ngi_HelpDataI* p_poHelpData, const ngi_OutputStringC* p_poResponseText) {
    if (forQuiet(m_poIntMgr, p_nResponseFlags) &&
        ngq_ForwardTo<ngi_InformInteractionI>(m_poIntMgr, true, [&](ngi_InformInteractionI& p_oInform) {
            p_oInform.Report(p_nType, p_nCode, p_poText, p_poHeading, p_nResponseFlags, p_sURL, p_poHelpData,
                             p_poResponseText);
        })) {
        return;
    }
    ngi_InformInteractionI::Report(p_nType, p_nCode, p_poText, p_poHeading, p_nResponseFlags, p_sURL, p_poHelpData,
                                   p_poResponseText);
}

int ngq_QueryInteractionC::AskQuestion(int p_nAllowed, int p_nDefault, const ngi_OutputStringC* p_poText,
                                       const ngi_OutputStringC* p_poHeading, const char* p_sURL,
                                       const ngi_HelpDataI* p_poHelpData, const ngi_OutputStringC* p_poResponseText) {
    int answer = p_nDefault;
    if (forQuiet(m_poIntMgr, p_nAllowed) &&
        ngq_ForwardTo<ngi_QueryInteractionI>(m_poIntMgr, true, [&](ngi_QueryInteractionI& p_oQuery) {
            answer = p_oQuery.AskQuestion(p_nAllowed, p_nDefault, p_poText, p_poHeading, p_sURL, p_poHelpData,
                                          p_poResponseText);
        })) {
        return answer;
    }
    return ngi_QueryInteractionI::AskQuestion(p_nAllowed, p_nDefault, p_poText, p_poHeading, p_sURL, p_poHelpData,
                                              p_poResponseText);
}

int ngq_QueryInteractionC::AskTableQuestion(int p_nAllowed, int p_nDefault, const ngi_TableDataC& p_oTable,
                                            const ngi_OutputStringC* p_poText, const ngi_OutputStringC* p_poHeading,
                                            const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                                            const ngi_OutputStringC* p_poResponseText,
                                            void (*p_fDoubleClick)(int, int, int, int),
                                            void (*p_fRightClick)(int, int, int, int), int p_nCallbackData) {
    int answer = p_nDefault;
    if (forQuiet(m_poIntMgr, p_nAllowed) &&
        ngq_ForwardTo<ngi_QueryInteractionI>(m_poIntMgr, true, [&](ngi_QueryInteractionI& p_oQuery) {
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

BooleanT ngq_AuthRequestInteractionC::GetAuthorisation(char* p_sUser, int p_nUserLength, char* p_sPassword,
                                                       int p_nPasswordLength,
                                                       const ngi_OutputStringC* p_poResourceText,
                                                       const ngi_OutputStringC* p_poHeading) {
    JexStringC user;
    JexStringC password;
    const bool found = FindPassword(p_poResourceText, user, password) != 0;
    if (found) {
        copyOut(user, p_sUser, p_nUserLength);
        copyOut(password, p_sPassword, p_nPasswordLength);
    }
    wipe(password);
    if (!found) {
        return 0;
    }
    return ngi_AuthRequestInteractionI::GetAuthorisation(p_sUser, p_nUserLength, p_sPassword, p_nPasswordLength,
                                                         p_poResourceText, p_poHeading);
}

BooleanT ngq_AuthRequestInteractionC::GetAuthorisationWithCheckBox(char* p_sUser, int p_nUserLength,
                                                                   char* p_sPassword, int p_nPasswordLength,
                                                                   BooleanT&, const ngi_OutputStringC*,
                                                                   const ngi_OutputStringC* p_poResourceText,
                                                                   const ngi_OutputStringC* p_poHeading) {
    return ngq_AuthRequestInteractionC::GetAuthorisation(p_sUser, p_nUserLength, p_sPassword, p_nPasswordLength,
                                                         p_poResourceText, p_poHeading);
}
