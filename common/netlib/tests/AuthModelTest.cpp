// Authentication schemes, credentials and the Basic authoriser.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/HTTPBasicAuthC.h"
#include "common/netlib/NTLMCredentialC.h"

namespace {

TEST(AuthModelTest, SchemesOfChallengesAsATable) {
    struct CaseT {
        const char* text;
        CredTypeT type;
    } cases[] = {
        {nullptr, CRED_None},
        {"", CRED_None},
        {"Negotiate", CRED_Nego},
        {"nEGOTIATE", CRED_Nego},
        {"Negotiate YIIabc==", CRED_NegoResponse},
        {"NTLM", CRED_NTLM},
        {"NTLM TlRMTVNTUAAB", CRED_NTLMResponse},
        {"Digest realm=\"r\", nonce=\"n\"", CRED_Digest},
        {"Basic realm=\"r\"", CRED_UserPass},
        {"basic", CRED_UserPass},
        {"Bas", CRED_None},
        {"Bearer token", CRED_None},
        {"NTLMShare", CRED_NTLMShare},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.type, AuthDomainC::DetermineCredType(c.text)) << (c.text ? c.text : "null");
    }
}

TEST(AuthModelTest, NamesOfSchemesAndKinds) {
    const char* const creds[] = {"None", "Basic", "PrivEncrypt", "NTLM", "NTLM ", "Negotiate",
                                 "Negotiate ", "NTLMShare", "Digest"};
    for (int i = 0; i < 9; ++i) EXPECT_STREQ(creds[i], AuthDomainC::MapCredType(static_cast<CredTypeT>(i)));
    EXPECT_STREQ("Invalid CredType", AuthDomainC::MapCredType(CRED_Last));
    EXPECT_STREQ("Invalid CredType", AuthDomainC::MapCredType(static_cast<CredTypeT>(-1)));
    const char* const auths[] = {"WWW", "WWW_Proxy", "FTP", "FTP_Default"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(auths[i], AuthDomainC::MapAuthType(static_cast<AuthTypeT>(i)));
    EXPECT_STREQ("Invalid AuthType", AuthDomainC::MapAuthType(AuthLast));
}

TEST(AuthModelTest, BasicAndTokenAuthorizationTexts) {
    AuthDomainC d("Basic realm=\"x\"", "h", 80, AuthWWW);
    struct CaseT {
        const char* user;
        const char* password;
        const char* header;
    } cases[] = {
        {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"user", "", "Basic dXNlcjo="},
        {"", "", "Basic Og=="},
    };
    for (const CaseT& c : cases) {
        BasicCredentialC cred(&d, c.user, c.password);
        std::unique_ptr<char[]> text(cred.Authorization());
        EXPECT_STREQ(c.header, text.get());
        std::unique_ptr<CredentialC> clone(cred.Clone());
        std::unique_ptr<char[]> again(clone->Authorization());
        EXPECT_STREQ(c.header, again.get());
        EXPECT_TRUE(*clone->AuthDomain() == d);
        EXPECT_EQ(CRED_UserPass, clone->Type());
        EXPECT_FALSE(clone->Impersonate());
        EXPECT_EQ(0u, clone->Revert());
    }
    AuthDomainC nego("Negotiate", "h", 80, AuthWWW);
    NTLMCredentialC token(&nego, "abc", 3);
    std::unique_ptr<char[]> text(token.Authorization());
    EXPECT_STREQ("Negotiate YWJj", text.get());
    AuthDomainC ntlm("NTLM", "h", 80, AuthWWW);
    std::unique_ptr<CredentialC> copy(NTLMCredentialC(&ntlm, "abc", 3).Clone());
    std::unique_ptr<char[]> t2(copy->Authorization());
    EXPECT_STREQ("NTLM YWJj", t2.get());
    int n = 0;
    EXPECT_EQ(0, memcmp("abc", static_cast<NTLMCredentialC*>(copy.get())->SecurityToken(&n), 3));
    EXPECT_EQ(3, n);
}

TEST(AuthModelTest, BasicAuthoriserAnswersOncePerDomain) {
    HTTPBasicAuthC auth("bob", "pw");
    EXPECT_TRUE(auth.SupportCredType(CRED_UserPass));
    EXPECT_FALSE(auth.SupportCredType(CRED_Digest));
    AuthDomainC d("Basic realm=\"dav\"", "127.0.0.1", 8080, AuthWWW);
    ErrorT err = 0;
    CredentialC* first = auth.GetCredentials(CRED_UserPass, &d, &err, nullptr);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0u, err);
    EXPECT_STREQ("bob", static_cast<BasicCredentialC*>(first)->Username());
    // The same challenge again: the credential was refused.
    EXPECT_EQ(nullptr, auth.GetCredentials(CRED_UserPass, &d, &err, first));
    EXPECT_EQ(0xE050001Fu, err);
    // Another domain: a fresh credential, the old one dropped.
    AuthDomainC other("Basic realm=\"other\"", "127.0.0.1", 8080, AuthWWW);
    CredentialC* held = auth.GetCredentials(CRED_UserPass, &d, &err, nullptr);
    err = 0;
    CredentialC* fresh = auth.GetCredentials(CRED_UserPass, &other, &err, held);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(0u, err);
    delete fresh;
    // Proxies and missing domains get nothing and no error.
    AuthDomainC proxy("Basic realm=\"p\"", "127.0.0.1", 3128, AuthWWW_Proxy);
    EXPECT_EQ(nullptr, auth.GetCredentials(CRED_UserPass, &proxy, &err, nullptr));
    EXPECT_EQ(0u, err);
    EXPECT_EQ(nullptr, auth.GetCredentials(CRED_UserPass, nullptr, &err, nullptr));
}

TEST(AuthModelTest, AnAuthoriserWithoutUserReissuesTheDefaultFtpLogin) {
    HTTPBasicAuthC auth("", "");
    AuthDomainC def("FTP", "ftp.example", 21, AuthFTP_Default);
    AuthDomainC asked("FTP", "ftp.example", 21, AuthFTP);
    ErrorT err = 0;
    CredentialC* answer = auth.GetCredentials(CRED_UserPass, &asked, &err,
                                              new BasicCredentialC(&def, "anonymous", "me@"));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(AuthFTP, answer->AuthDomain()->AuthType());
    EXPECT_STREQ("anonymous", static_cast<BasicCredentialC*>(answer)->Username());
    EXPECT_EQ(nullptr, auth.GetCredentials(CRED_UserPass, &asked, &err, answer));
    EXPECT_EQ(0xE050001Fu, err);
    err = 0;
    EXPECT_EQ(nullptr, auth.GetCredentials(CRED_UserPass, &asked, &err, nullptr));
    EXPECT_EQ(0xE050001Fu, err);
}

}  // namespace
