#include "ngilib/ngi_AuthRequestInteractionI.h"

#include "ngilib/ngi_LogLines.h"
#include "ngilib/ngi_OutputStringC.h"

ngi_AuthRequestInteractionI::ngi_AuthRequestInteractionI(ngi_StringManagerI* p_poStringMgr,
                                                         ngi_LogInteractionI* p_poLogInt,
                                                         lsc_PasswordListI* p_poPasswords)
    : m_poStringMgr(p_poStringMgr), m_poLogInt(p_poLogInt), m_poPasswords(p_poPasswords) {}

BooleanT ngi_AuthRequestInteractionI::GetAuthorisation(char*, int, char*, int,
                                                       const ngi_OutputStringC* p_poResourceText,
                                                       const ngi_OutputStringC* p_poHeading) {
    LogAuthRequest(1, p_poResourceText, p_poHeading);
    return 1;
}

BooleanT ngi_AuthRequestInteractionI::GetAuthorisationWithCheckBox(
    char*, int, char*, int, BooleanT&, const ngi_OutputStringC*,
    const ngi_OutputStringC* p_poResourceText, const ngi_OutputStringC* p_poHeading) {
    LogAuthRequest(1, p_poResourceText, p_poHeading);
    return 1;
}

void ngi_AuthRequestInteractionI::SetPasswordListImpl(lsc_PasswordListI* p_poPasswords) {
    m_poPasswords = p_poPasswords;
}

void ngi_AuthRequestInteractionI::LogAuthRequest(BooleanT p_bAnswer,
                                                 const ngi_OutputStringC* p_poResourceText,
                                                 const ngi_OutputStringC* p_poHeading) {
    const ngi_LogLinesC log(m_poStringMgr, m_poLogInt);
    if (!log.Active()) {
        return;
    }
    log.Message(ngi_msgAuthRequest, ngi_TextOf(p_poHeading));
    log.Separator();
    if (p_poResourceText != nullptr) {
        // A server's realm may hold '%' or a line feed: it is an argument,
        // never a format, and one line.
        log.Outside(p_poResourceText->GetText());
        log.Separator();
    }
    log.Message(p_bAnswer ? ngi_msgResponseOk : ngi_msgResponseCancel);
}
