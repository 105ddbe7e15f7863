// Credential requests, with the saved-credential list. The base logs the
// request as answered ok and returns true, leaving the buffers untouched.
// Slots: destructors, GetClassId, GetAuthorisation,
// GetAuthorisationWithCheckBox, ResetPasswordList, RemovePasswordList,
// SetPasswordListImpl.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "ngilib/ngi_InteractionI.h"

class JexStringC;
class lsc_PasswordListI;
class ngi_LogInteractionI;
class ngi_OutputStringC;
class ngi_StringManagerI;

class ngi_AuthRequestInteractionI : public ngi_InteractionI {
public:
    static constexpr unsigned long m_nClassId = 2;
    static unsigned long ClassId() { return m_nClassId; }

    // None is owned; each may be null.
    ngi_AuthRequestInteractionI(ngi_StringManagerI* p_poStringMgr, ngi_LogInteractionI* p_poLogInt,
                                lsc_PasswordListI* p_poPasswords = nullptr);
    ~ngi_AuthRequestInteractionI() override {}
    unsigned long GetClassId() const override { return m_nClassId; }

    // True when credentials were given: p_sUser and p_sPassword (room for
    // the lengths given) hold them.
    virtual BooleanT GetAuthorisation(char* p_sUser, int p_nUserLength, char* p_sPassword,
                                      int p_nPasswordLength,
                                      const ngi_OutputStringC* p_poResourceText,
                                      const ngi_OutputStringC* p_poHeading);
    virtual BooleanT GetAuthorisationWithCheckBox(char* p_sUser, int p_nUserLength,
                                                  char* p_sPassword, int p_nPasswordLength,
                                                  BooleanT& p_bChecked,
                                                  const ngi_OutputStringC* p_poCheckboxLabel,
                                                  const ngi_OutputStringC* p_poResourceText,
                                                  const ngi_OutputStringC* p_poHeading);
    // Rewinds the saved-credential list.
    virtual void ResetPasswordList();
    // Removes the first saved entry whose domain is the resource text and
    // persists the list; nothing when there is none.
    virtual void RemovePasswordList(const ngi_OutputStringC* p_poResourceText);
    virtual void SetPasswordListImpl(lsc_PasswordListI* p_poPasswords);

    ngi_StringManagerI* m_poStringMgr;
    ngi_LogInteractionI* m_poLogInt;
    lsc_PasswordListI* m_poPasswords;

protected:
    // Fetches from the list's current position (no rewind) until an entry
    // has the domain; true with its name and password then.
    BooleanT FindPassword(const ngi_OutputStringC* p_poDomain, JexStringC& p_sUser,
                          JexStringC& p_sPassword);
    // Adds the entry and persists the list into ServerAuthentication.
    void SavePassword(const ngi_OutputStringC* p_poDomain, const JexStringC& p_sUser,
                      const JexStringC& p_sPassword);
    // "AUTHENTICATION REQUEST: <heading>", the separator, the resource text
    // as it stands and the separator when given, then the answer line for
    // ok (true) or cancel (false).
    void LogAuthRequest(BooleanT p_bAnswer, const ngi_OutputStringC* p_poResourceText,
                        const ngi_OutputStringC* p_poHeading);

private:
    // Stores the list into the current task context's environment, spreads
    // ServerAuthentication back along the chain and syncs it through the
    // context's write builder when there is one.
    void PersistPasswordList();
};
