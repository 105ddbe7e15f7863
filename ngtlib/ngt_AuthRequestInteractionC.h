// Credential requests on the terminal: answered from the saved list when it
// holds the resource, otherwise the user types a name and a password (the
// terminal's echo off, a star shown for each character) and confirms. The
// password is never logged, and is wiped once copied out.
#pragma once

#include "common/comlib/JexStringC.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"

class ngt_ConsoleOutputC;
class ngt_InteractionManagerC;

class ngt_AuthRequestInteractionC : public ngi_AuthRequestInteractionI {
public:
    explicit ngt_AuthRequestInteractionC(ngt_InteractionManagerC* p_poIntMgr);
    ~ngt_AuthRequestInteractionC() override;

    // True with the credentials in the buffers (each cut to its length less
    // one and terminated) when they were given; false, logged as cancelled
    // and the buffers untouched, when the user answered No or input ended.
    BooleanT GetAuthorisation(char* p_sUser, int p_nUserLength, char* p_sPassword, int p_nPasswordLength,
                              const ngi_OutputStringC* p_poResourceText,
                              const ngi_OutputStringC* p_poHeading) override;
    // The same, then the check-box question; a set check box saves the
    // credentials for the resource.
    BooleanT GetAuthorisationWithCheckBox(char* p_sUser, int p_nUserLength, char* p_sPassword,
                                          int p_nPasswordLength, BooleanT& p_bChecked,
                                          const ngi_OutputStringC* p_poCheckboxLabel,
                                          const ngi_OutputStringC* p_poResourceText,
                                          const ngi_OutputStringC* p_poHeading) override;

    // Prints the display's echo character for a character of the password.
    static void PasswordCB(ngt_ConsoleOutputC* p_poDisplay, int p_nChar, void* p_pClientData);

    static void Initialize(ngt_InteractionManagerC* p_poIntMgr);
    static void Finalize(ngt_InteractionManagerC*) {}

    static JexStringC m_AuthStr;      // "Authorization: "
    static JexStringC m_UsernameStr;  // "Username: "
    static JexStringC m_PasswordStr;  // "Password: "
    static JexStringC m_ConfirmStr;   // "Continue ? "

    ngt_InteractionManagerC* m_IntMgrP;
    JexStringC m_Username;
    JexStringC m_Password;

private:
    // The answer: Yes or Ok to hand the credentials out.
    int Ask(const ngi_OutputStringC* p_poResourceText, const ngi_OutputStringC* p_poHeading,
            BooleanT* p_pbChecked, const ngi_OutputStringC* p_poCheckboxLabel);
    void SetText(const ngi_OutputStringC* p_poHeading, const ngi_OutputStringC* p_poResourceText);
    // Ok, or Cancel when input ended while the name or password was read.
    int GetAuthData();
    // The password becomes as many '*' as it had characters; the old bytes
    // are wiped.
    void ClearPassword();
};
