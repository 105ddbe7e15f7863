// sxkAuthoriserC: the Basic credential supplier a retrieval offers the
// network layer. It knows the credentials of the configured download
// servers and of URLs that carry a user name and password, and asks the
// user for any other realm, again after a rejected attempt.
//
// The credentials live in one process-wide list shared by every authoriser,
// filled from the download servers on first use; stored passwords are
// decrypted into the credential objects only and never logged or shown.
#pragma once

#include "common/netlib/AuthoriserC.h"
#include "ngilib/ngi_OutputStringC.h"

class BasicCredentialC;
class URLC;
class ngi_AuthRequestInteractionI;
class ngi_StringManagerI;
class sxk_ListC;

// Slot order: destructor, GetCredentials, SupportCredType.
class sxkAuthoriserC : public AuthoriserC {
public:
    // Neither is owned; either may be null.
    sxkAuthoriserC(ngi_AuthRequestInteractionI* p_poAuth, ngi_StringManagerI* p_poStringMgr);
    ~sxkAuthoriserC() override {}

    // A new credential for the domain, or null (error then 0xE0500015 when
    // the user cancelled at the interaction level "Full", which cancels the
    // whole stream registry, else 0xE050001F). Takes p_poOldCreds over.
    CredentialC* GetCredentials(CredTypeT typ, AuthDomainC* p_poDomain, ErrorT* error,
                                CredentialC* p_poOldCreds) override;
    BooleanT SupportCredType(CredTypeT p_Type) override { return p_Type == CRED_UserPass; }

    // The URL's own user and password for its host and port, when it has
    // both and is an http or https URL.
    static void AddCredentialFromURL(const URLC& p_URL);
    // "<realm> @ <host:port>" for a Basic challenge with a quoted realm,
    // else the host and port text.
    static ngi_OutputStringC StripDomain(const char* p_sHostPort, const char* p_sLongDomain);

    // The shared list of BasicCredentialC objects, made on first use.
    static sxk_ListC* Credentials();
    static sxk_ListC* m_ploHTTPAuthInfo;

    ngi_AuthRequestInteractionI* m_poAuth;
    ngi_StringManagerI* m_poStringMgr;

private:
    static void LoadDownloadServers();
    // The first stored credential for the domain, or null.
    static BasicCredentialC* Find(const AuthDomainC& p_Domain);
    CredentialC* Ask(AuthDomainC* p_poDomain, const ngi_OutputStringC& p_Resource, ErrorT p_nMsg,
                     ErrorT* error);
};
