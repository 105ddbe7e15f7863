/*
 * Answers credential requests from the saved list. A found entry is copied into the caller's
 * buffers, the local password is wiped, and the base class finishes the request with the filled
 * buffers. The check box variant takes the same path.
 */
#include "ngqlib/ngq_Interactions.h"

#include <cstring>

#include "common/comlib/JexStringC.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_Types.h"

namespace {

// The text into the buffer, cut to its length less two and terminated.
void copyOut(const JexStringC& p_sText, char* p_sBuffer, int p_nLength) {
    if (p_sBuffer == nullptr || p_nLength <= 0) {
        return;
    }
    // One byte is for the terminator and one more stays unused: with length 6, n is 4 and
    // "annabel" becomes "anna".
    int n = p_nLength - 2 < p_sText.length() ? p_nLength - 2 : p_sText.length();
    // Length 1 gives n = -1, which memcpy would take as a huge size. With 0 only the terminator is
    // written.
    if (n < 0) {
        n = 0;
    }
    std::memcpy(p_sBuffer, p_sText.c_str(), static_cast<size_t>(n));
    p_sBuffer[n] = '\0';
}

void wipe(JexStringC& p_sText) {
    if (p_sText.m_sStr != nullptr && p_sText.m_nAlloc > 0) {
        // Clears the whole allocation, not just the current text. explicit_bzero is not optimised
        // away, as a memset before destruction could be.
        explicit_bzero(p_sText.m_sStr, static_cast<size_t>(p_sText.m_nAlloc));
    }
}

}  // namespace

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
    // Done before the test of found, so both ways out pass through it.
    wipe(password);
    if (!found) {
        return 0;
    }
    // Has to come after the copying, since the base version works on the filled buffers. Its
    // result is the one returned.
    return ngi_AuthRequestInteractionI::GetAuthorisation(p_sUser, p_nUserLength, p_sPassword, p_nPasswordLength,
                                                         p_poResourceText, p_poHeading);
}

BooleanT ngq_AuthRequestInteractionC::GetAuthorisationWithCheckBox(char* p_sUser, int p_nUserLength,
                                                                   char* p_sPassword, int p_nPasswordLength,
                                                                   BooleanT&, const ngi_OutputStringC*,
                                                                   const ngi_OutputStringC* p_poResourceText,
                                                                   const ngi_OutputStringC* p_poHeading) {
    // The qualified call keeps to this class's version even if a derived class overrides
    // GetAuthorisation. The check box parameter has no name and is never written.
    return ngq_AuthRequestInteractionC::GetAuthorisation(p_sUser, p_nUserLength, p_sPassword, p_nPasswordLength,
                                                         p_poResourceText, p_poHeading);
}
