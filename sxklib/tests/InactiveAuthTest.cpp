// The authorisers of schemes without a security service on this platform:
// which types they claim, what they answer, the error code they leave, and
// that a credential handed to them is never leaked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/netlib/AuthDomainC.h"
#include "common/netlib/NetParamC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "sxklib/HTTPKerberosAuthoriserC.h"
#include "sxklib/NTLMAuthoriserC.h"
#include "sxklib/NTLMShareAuthoriserC.h"
#include "sxklib/NTLMShareCredentialC.h"
#include "sxklib/sxk_InactiveAuth.h"

namespace {

static_assert(FIELD_OFFSET(HTTPKerberosAuthoriserC, m_poBasicAuth) >= sizeof(void*) &&
                  FIELD_OFFSET(HTTPKerberosAuthoriserC, m_poBasicAuth) <
                      FIELD_OFFSET(HTTPKerberosAuthoriserC, m_poBasicCreds) &&
                  FIELD_OFFSET(HTTPKerberosAuthoriserC, m_poBasicCreds) <
                      FIELD_OFFSET(HTTPKerberosAuthoriserC, m_poSSPIClient) &&
                  FIELD_OFFSET(HTTPKerberosAuthoriserC, m_poSSPIClient) <
                      FIELD_OFFSET(HTTPKerberosAuthoriserC, m_SPN) &&
                  FIELD_OFFSET(HTTPKerberosAuthoriserC, m_SPN) <
                      FIELD_OFFSET(HTTPKerberosAuthoriserC, m_BufferLen) &&
                  FIELD_OFFSET(HTTPKerberosAuthoriserC, m_BufferLen) <
                      FIELD_OFFSET(HTTPKerberosAuthoriserC, m_Buffer),
              "HTTPKerberosAuthoriserC fields in their documented order");
static_assert(FIELD_OFFSET(NTLMAuthoriserC, m_poBasicAuth) < FIELD_OFFSET(NTLMAuthoriserC, m_poBasicCreds) &&
                  FIELD_OFFSET(NTLMAuthoriserC, m_poBasicCreds) <
                      FIELD_OFFSET(NTLMAuthoriserC, client_context) &&
                  FIELD_OFFSET(NTLMAuthoriserC, client_context) <
                      FIELD_OFFSET(NTLMAuthoriserC, client_creds),
              "NTLMAuthoriserC fields in their documented order");
static_assert(sizeof(NTLMShareAuthoriserC) == sizeof(void*), "the share authoriser has no fields");

// A credential that counts its deletions.
class CountedCredentialC : public CredentialC {
public:
    explicit CountedCredentialC(int& p_Deleted) : CredentialC(nullptr), m_Deleted(p_Deleted) {}
    ~CountedCredentialC() override { ++m_Deleted; }
    CredentialC* Clone() override { return new CountedCredentialC(m_Deleted); }
    CredTypeT Type() override { return CRED_UserPass; }
    char* Authorization() override { return nullptr; }
    int& m_Deleted;
};

// A Basic stand-in the authorisers must leave alone.
class FallbackAuthC : public AuthoriserC {
public:
    CredentialC* GetCredentials(CredTypeT, AuthDomainC*, ErrorT*, CredentialC*) override {
        ADD_FAILURE() << "the fallback is not asked";
        return nullptr;
    }
    BooleanT SupportCredType(CredTypeT p_Type) override { return p_Type == CRED_UserPass; }
};

TEST(InactiveAuthTest, SlotOrders) {
    const testsupport::SlotT authorisers[] = {
        SLOT(HTTPKerberosAuthoriserC, GetCredentials), SLOT(HTTPKerberosAuthoriserC, SupportCredType),
        SLOT(NTLMAuthoriserC, GetCredentials), SLOT(NTLMAuthoriserC, SupportCredType),
        SLOT(NTLMShareAuthoriserC, GetCredentials), SLOT(NTLMShareAuthoriserC, SupportCredType)};
    for (size_t i = 0; i < 6; i += 2) testsupport::expectSlots(authorisers + i, 2, 2);
    const testsupport::SlotT credential[] = {
        SLOT(NTLMShareCredentialC, Clone), SLOT(NTLMShareCredentialC, Type),
        SLOT(NTLMShareCredentialC, Authorization), SLOT(NTLMShareCredentialC, Impersonate),
        SLOT(NTLMShareCredentialC, Revert)};
    testsupport::expectSlots(credential, 5, 2);
    EXPECT_EQ(-1, testsupport::vtableSlot(&NTLMAuthoriserC::EnsureSecuritySystemInitialized));
}

TEST(InactiveAuthTest, ClaimedTypes) {
    FallbackAuthC basic;
    HTTPKerberosAuthoriserC kerberos(&basic);
    NTLMAuthoriserC ntlm(&basic);
    NTLMShareAuthoriserC share;
    const struct {
        CredTypeT m_type;
        bool m_kerberos, m_ntlm, m_share;
    } cases[] = {
        {CRED_None, false, false, false},       {CRED_UserPass, false, false, false},
        {CRED_PrivEncrypt, false, false, false}, {CRED_NTLM, false, true, false},
        {CRED_NTLMResponse, false, true, false}, {CRED_Nego, true, false, false},
        {CRED_NegoResponse, true, false, false}, {CRED_NTLMShare, false, false, true},
        {CRED_Digest, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bool(kerberos.SupportCredType(c.m_type)), c.m_kerberos) << c.m_type;
        EXPECT_EQ(bool(ntlm.SupportCredType(c.m_type)), c.m_ntlm) << c.m_type;
        EXPECT_EQ(bool(share.SupportCredType(c.m_type)), c.m_share) << c.m_type;
    }
    EXPECT_EQ(kerberos.m_poBasicAuth, &basic);
    EXPECT_EQ(ntlm.m_poBasicAuth, &basic);
    EXPECT_EQ(ntlm.EnsureSecuritySystemInitialized(), c_errAuthNoSecuritySystem);
}

// Every answer is null; the error code is left alone for the scheme's first
// request and for a response to a previous credential, which then stays the
// caller's; otherwise 0xE0500514 is set and the credential is deleted once.
TEST(InactiveAuthTest, KerberosAndNtlmAnswerNothing) {
    FallbackAuthC basic;
    HTTPKerberosAuthoriserC kerberos(&basic);
    NTLMAuthoriserC ntlm(&basic);
    const ErrorT untouched = 0x1234;
    const struct {
        const char* m_what;
        AuthoriserC* m_auth;
        CredTypeT m_type;
        bool m_previous;
        ErrorT m_error;
    } cases[] = {
        {"Nego", &kerberos, CRED_Nego, false, untouched},
        {"Nego with a previous credential", &kerberos, CRED_Nego, true, untouched},
        {"Nego response after a credential", &kerberos, CRED_NegoResponse, true, untouched},
        {"Nego response without one", &kerberos, CRED_NegoResponse, false, c_errAuthNoCredentials},
        {"Basic asked of Kerberos", &kerberos, CRED_UserPass, true, c_errAuthNoCredentials},
        {"NTLM asked of Kerberos", &kerberos, CRED_NTLM, false, c_errAuthNoCredentials},
        {"NTLM", &ntlm, CRED_NTLM, false, untouched},
        {"NTLM with a previous credential", &ntlm, CRED_NTLM, true, untouched},
        {"NTLM response after a credential", &ntlm, CRED_NTLMResponse, true, untouched},
        {"NTLM response without one", &ntlm, CRED_NTLMResponse, false, c_errAuthNoCredentials},
        {"Nego asked of NTLM", &ntlm, CRED_Nego, true, c_errAuthNoCredentials},
        {"share asked of NTLM", &ntlm, CRED_NTLMShare, false, c_errAuthNoCredentials},
    };
    AuthDomainC domain("Negotiate", "host", 80, AuthWWW);
    for (const auto& c : cases) {
        int deleted = 0;
        ErrorT error = untouched;
        CredentialC* previous = c.m_previous ? new CountedCredentialC(deleted) : nullptr;
        EXPECT_EQ(c.m_auth->GetCredentials(c.m_type, &domain, &error, previous), nullptr) << c.m_what;
        EXPECT_EQ(error, c.m_error) << c.m_what;
        const bool refused = c.m_error != untouched;
        EXPECT_EQ(deleted, c.m_previous && refused ? 1 : 0) << c.m_what;
        if (deleted == 0) delete previous;
    }
    // A refusal without an error slot.
    EXPECT_EQ(kerberos.GetCredentials(CRED_UserPass, nullptr, nullptr, nullptr), nullptr);
}

TEST(InactiveAuthTest, TheShareAuthoriserHandsOutLocalCredentials) {
    NTLMShareAuthoriserC share;
    ErrorT error = 7;
    std::unique_ptr<CredentialC> cred(share.GetCredentials(CRED_NTLMShare, nullptr, &error, nullptr));
    ASSERT_NE(cred, nullptr);
    EXPECT_EQ(error, 7);
    EXPECT_EQ(cred->Type(), CRED_NTLMShare);
    EXPECT_EQ(cred->Authorization(), nullptr);
    EXPECT_FALSE(cred->Impersonate());
    EXPECT_EQ(cred->Revert(), 0);
    EXPECT_EQ(cred->AuthDomain(), nullptr);
    std::unique_ptr<CredentialC> copy(cred->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Type(), CRED_NTLMShare);
    EXPECT_EQ(copy->AuthDomain(), nullptr);

    int deleted = 0;
    EXPECT_EQ(share.GetCredentials(CRED_NTLM, nullptr, &error, new CountedCredentialC(deleted)),
              nullptr);
    EXPECT_EQ(error, 7);
    EXPECT_EQ(deleted, 1);
}

// In the transfer parameters the inactive authorisers stand before Basic:
// asked first for their schemes, they give way, and Basic still answers.
TEST(InactiveAuthTest, TheParametersFindBasicBesideThem) {
    FallbackAuthC basic;
    HTTPKerberosAuthoriserC kerberos(&basic);
    NTLMAuthoriserC ntlm(&basic);
    NTLMShareAuthoriserC share;
    NetParamC param;
    param.AddAuthoriser(&kerberos, ITEM_NON_DELETABLE);
    param.AddAuthoriser(&ntlm, ITEM_NON_DELETABLE);
    param.AddAuthoriser(&share, ITEM_NON_DELETABLE);
    param.AddAuthoriser(&basic, ITEM_NON_DELETABLE);
    AuthoriserC* found = nullptr;
    EXPECT_TRUE(param.FindAuthoriser(CRED_UserPass, &found));
    EXPECT_EQ(found, &basic);
    EXPECT_TRUE(param.FindAuthoriser(CRED_Nego, &found));
    EXPECT_EQ(found, &kerberos);
    EXPECT_TRUE(param.FindAuthoriser(CRED_NTLMShare, &found));
    EXPECT_EQ(found, &share);
}

}  // namespace
