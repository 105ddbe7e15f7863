/*
 * Answers a stream's request for a user name and password. The credentials sit in one static list
 * shared by the authorisers, filled from the download servers, from URLs that carry a login and
 * from the user's answers. GetCredentials searches that list first and compares the hit with the
 * credential the stream used before, to tell a refused login from one not yet tried. Ask turns to
 * the user when nothing usable is left. Callers get clones, so the list's entries stay its own.
 */
#include "sxklib/kit/sxkAuthoriserC.h"

#include <cctype>
#include <cstring>
#include <string>

#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "common/string/api/Sys8C.h"
#include "enclib/SXEncryptionC.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "lkilib/JexLKIServerLocationI.h"
#include "lkilib/LkiResolvedLocationC.h"
#include "lkilib/LkiServerManagerC.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_StringManagerI.h"
#include "sxklib/SXContextC.h"
#include "sxklib/sxk_ListC.h"

namespace {

constexpr ErrorT c_msgAskCredentials = 0xE06B0353;
constexpr ErrorT c_msgCredentialsWrong = 0xE06B0354;
constexpr ErrorT c_msgSaveCheckBox = 0xE06B0355;
constexpr ErrorT c_errCancelled = 0xE0500015;
constexpr ErrorT c_errNoCredentials = 0xE050001F;

const char c_textAskCredentials[] = "{i}Please enter your authentication details.";
const char c_textCredentialsWrong[] =
    "{i}The authentication details you supplied\nare incorrect. Please try again.";
const char c_textSaveCheckBox[] = "{i}S&ave this password in your password list";

// The buffers in Ask are one byte longer, for the terminator.
const int c_nFieldLen = 128;

std::string sys8(const StringC& p_Text) { return std::string(Sys8C(p_Text)); }

void append(const AuthDomainC& p_Domain, const char* p_User, const char* p_Password) {
    sxkAuthoriserC::Credentials()->Add(new BasicCredentialC(&p_Domain, p_User, p_Password));
}

// Wipes a text buffer that held a password.
void wipe(char* p_Buf, size_t p_Len) {
    // Written through a volatile pointer, because the compiler may drop plain writes to a buffer
    // that is not read again.
    volatile char* p = p_Buf;
    for (size_t i = 0; i < p_Len; ++i) p[i] = 0;
}

void wipe(std::string& p_Text) {
    if (!p_Text.empty()) wipe(&p_Text[0], p_Text.size());
}

}  // namespace

sxk_ListC* sxkAuthoriserC::m_ploHTTPAuthInfo = nullptr;

sxk_ListC* sxkAuthoriserC::Credentials() {
    if (m_ploHTTPAuthInfo == nullptr) m_ploHTTPAuthInfo = new sxk_ListC(false, false);
    return m_ploHTTPAuthInfo;
}

sxkAuthoriserC::sxkAuthoriserC(ngi_AuthRequestInteractionI* p_poAuth, ngi_StringManagerI* p_poStringMgr)
    : m_poAuth(p_poAuth), m_poStringMgr(p_poStringMgr) {
    // A missing list also means that the servers have not been loaded. Credentials must therefore
    // not be called before the first authoriser is made: it would create the list, and the load
    // would be skipped.
    if (m_ploHTTPAuthInfo == nullptr) {
        Credentials();
        LoadDownloadServers();
    }
}

void sxkAuthoriserC::LoadDownloadServers() {
    LkiServerManagerI* manager = LkiServerManagerC::DownloadInstance();
    if (manager == nullptr) return;
    for (size_t i = 0; i < manager->GetNumberOfServers(); ++i) {
        JexLKIServerLocationI* location = manager->GetServer(i);
        if (location == nullptr) continue;
        LkiResolvedLocationC* resolved = manager->ResolveUrlFromPath(StringC(), location);
        if (resolved != nullptr) {
            const std::string user = sys8(resolved->GetUser());
            const std::string stored = sys8(resolved->GetPassword());
            const PortT standard = resolved->StandardPort();
            // An entry without a standard port or user name gives no credential, but its resolved
            // location is still freed below.
            if (standard != 0 && !user.empty()) {
                std::string password;
                if (!stored.empty()) {
                    SXEncryptionC cipher(StringC(SXEncryptionC::mDES, StringC::CC_ASCII));
                    StringC plain;
                    // If decryption fails the password stays empty, and the credential is added
                    // with the user name alone.
                    if (succeeded(cipher.Decrypt(StringC(stored.c_str(), StringC::CC_SYS8), &plain))) {
                        password = sys8(plain);
                    }
                }
                // No realm is known before a challenge, so "*" is given in its place; the
                // comparison in Find decides what it matches. Port 21 marks an FTP server.
                const AuthDomainC domain("*", resolved->Host(), resolved->Port(),
                                         standard == 21 ? AuthFTP : AuthWWW);
                append(domain, user.c_str(), password.c_str());
                wipe(password);
            }
            manager->FreeResolvedUrl(resolved);
        }
        location->Release();
    }
}

void sxkAuthoriserC::AddCredentialFromURL(const URLC& p_URL) {
    const PortT standard = p_URL.StandardPort();
    // Needs both name and password, and a web protocol. The test uses StandardPort but the domain
    // takes Port, so a URL on port 8080 with standard port 80 is stored under 8080.
    if (!p_URL.HasUsername() || !p_URL.HasPassword() || (standard != 80 && standard != 443)) return;
    const AuthDomainC domain("*", p_URL.Host(), p_URL.Port(), AuthWWW);
    append(domain, p_URL.Username(), p_URL.Password());
}

// Builds the resource name shown to the user. For "h:80", the challenge Basic realm="Files" gives
// "Files @ h:80". A null challenge, another scheme or a realm without an opening quote gives just
// "h:80".
ngi_OutputStringC sxkAuthoriserC::StripDomain(const char* p_sHostPort, const char* p_sLongDomain) {
    const char* hostPort = p_sHostPort != nullptr ? p_sHostPort : "";
    const char* p = p_sLongDomain;
    if (p == nullptr) return ngi_OutputStringC(hostPort);
    // Both helpers move the shared cursor p. This one also tells whether it skipped something,
    // which the test below uses to demand a blank after "Basic".
    auto blanks = [&p]() {
        const char* start = p;
        while (*p != '\0' && isspace(static_cast<unsigned char>(*p))) ++p;
        return p != start;
    };
    auto word = [&p](const char* p_Word) {
        const size_t n = std::strlen(p_Word);
        // The comparison ignores case and stops at the terminator, so a text shorter than the word
        // is not read past its end. The cursor moves only on a match.
        if (strncasecmp(p, p_Word, n) != 0) return false;
        p += n;
        return true;
    };
    blanks();
    if (!word("Basic") || !blanks() || !word("realm")) return ngi_OutputStringC(hostPort);
    blanks();
    if (*p != '=') return ngi_OutputStringC(hostPort);
    ++p;
    blanks();
    if (*p != '"') return ngi_OutputStringC(hostPort);
    ++p;
    const char* end = std::strchr(p, '"');
    // Without a closing quote the rest of the text is the realm.
    const std::string realm = end != nullptr ? std::string(p, end) : std::string(p);
    return ngi_OutputStringC((realm + " @ " + hostPort).c_str());
}

// Returns the first match in list order, or null. The credential still belongs to the list, so a
// caller must clone it or take it out before deleting it.
BasicCredentialC* sxkAuthoriserC::Find(const AuthDomainC& p_Domain) {
    for (sxk_ListElemS* e = Credentials()->Head(); e != nullptr; e = e->prNext) {
        BasicCredentialC* cred = static_cast<BasicCredentialC*>(e->poItem);
        if (cred->AuthDomain() != nullptr && *cred->AuthDomain() == p_Domain) return cred;
    }
    return nullptr;
}

// Past the first check p_poOldCreds is consumed: each path deletes it, so the caller must not use
// it afterwards. The domain in previous points into it and is read before that.
CredentialC* sxkAuthoriserC::GetCredentials(CredTypeT typ, AuthDomainC* p_poDomain, ErrorT* error,
                                            CredentialC* p_poOldCreds) {
    if (p_poDomain == nullptr || typ != CRED_UserPass) return nullptr;
    const std::string hostPort = std::string(p_poDomain->Host()) + ":" + std::to_string(p_poDomain->Port());
    const ngi_OutputStringC resource = StripDomain(hostPort.c_str(), p_poDomain->Domain());
    const AuthDomainC* previous = p_poOldCreds != nullptr ? p_poOldCreds->AuthDomain() : nullptr;
    ErrorT message = c_msgAskCredentials;
    BasicCredentialC* found = Find(*p_poDomain);
    if (found != nullptr) {
        if (previous != nullptr && *found->AuthDomain() == *previous) {
            // The stored credential was just sent and refused.
            Credentials()->Delete(found);
            delete found;
            // The refused login also leaves the password list, so that it is not offered again for
            // this resource.
            if (m_poAuth != nullptr) m_poAuth->RemovePasswordList(&resource);
            message = c_msgCredentialsWrong;
        } else {
            delete p_poOldCreds;
            if (m_poAuth != nullptr) m_poAuth->ResetPasswordList();
            return found->Clone();
        }
    } else {
        if (previous != nullptr) {
            // Handles an old login made for AuthFTP_Default when AuthFTP is now asked for. With
            // the type adjusted the domains can match, and the login is reused under the new
            // domain without asking the user.
            AuthDomainC changed(*previous);
            if (changed.AuthType() == AuthFTP_Default) changed.SetAuthType(AuthFTP);
            if (changed == *p_poDomain) {
                CredentialC* copy = p_poOldCreds->Clone();
                copy->SetAuthDomain(&changed);
                delete p_poOldCreds;
                return copy;
            }
        }
        if (m_poAuth != nullptr) m_poAuth->ResetPasswordList();
    }
    delete p_poOldCreds;
    return Ask(p_poDomain, resource, message, error);
}

CredentialC* sxkAuthoriserC::Ask(AuthDomainC* p_poDomain, const ngi_OutputStringC& p_Resource, ErrorT p_nMsg,
                                 ErrorT* error) {
    char user[c_nFieldLen + 1] = {};
    char password[c_nFieldLen + 1] = {};
    BooleanT save = false;
    BooleanT answered = false;
    if (m_poAuth != nullptr && m_poStringMgr != nullptr) {
        const ngi_OutputStringC label = m_poStringMgr->FormOutputString(nullptr, c_msgSaveCheckBox, c_textSaveCheckBox);
        const ngi_OutputStringC heading = m_poStringMgr->FormOutputString(
            nullptr, p_nMsg, p_nMsg == c_msgCredentialsWrong ? c_textCredentialsWrong : c_textAskCredentials);
        answered = m_poAuth->GetAuthorisationWithCheckBox(user, c_nFieldLen, password, c_nFieldLen, save, &label,
                                                          &p_Resource, &heading);
    }
    if (answered) {
        // An answer of the full 128 characters may fill the field, so the last byte is set to end
        // the text.
        user[c_nFieldLen] = '\0';
        password[c_nFieldLen] = '\0';
        BasicCredentialC* cred = new BasicCredentialC(p_poDomain, user, password);
        wipe(password, sizeof(password));
        // The list keeps this object and the caller gets a clone, so either can be deleted without
        // harming the other. The next request for the domain finds it, or removes it if it was
        // refused.
        Credentials()->Add(cred);
        return cred->Clone();
    }
    wipe(password, sizeof(password));
    if (error != nullptr) {
        const env_EnvironmentI& env = SXContextC::Current().GetEnv();
        const StringC level =
            env.Get(env_EnvOptsC(StringC("UserInteractionLevel", StringC::CC_ASCII), env_EnvOptsC::options_default))
                .Get();
        // At level "Full" a missing answer counts as a cancellation, which URLDumpC logs but does
        // not show. At other levels the failure is reported as missing credentials.
        if (level == StringC("Full", StringC::CC_ASCII)) {
            *error = c_errCancelled;
            StreamRegistryC::SetCancelled(true);
        } else {
            *error = c_errNoCredentials;
        }
    }
    return nullptr;
}
