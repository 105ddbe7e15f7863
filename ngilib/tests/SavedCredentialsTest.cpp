// The saved-credential operations over a test list, with a recording write
// builder on the task context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/comlib/JexStringC.h"
#include "common/testsupport/StringText.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvBuilderI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "envlib/env_Names.h"
#include "lsclib/lsc_PasswordListI.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "sxklib/SXContextC.h"

namespace {

// Entries in order with a cursor; stores itself as the combined texts
// joined by "|".
class TestListT : public lsc_PasswordListI {
public:
    // Adds at the end and leaves the cursor alone, so an entry added during a search is still
    // found by it.
    lsc_PasswordC::lsc_ResponseT Add(const lsc_PasswordC& p_oEntry) override {
        m_oEntries.push_back(p_oEntry);
        return lsc_PasswordC::LSC_SUCCESS;
    }
    // Removes the first equal entry only. The cursor is not moved, so after a removal in front of
    // it the next GetNext skips one entry; a Rewind puts that right.
    lsc_PasswordC::lsc_ResponseT Remove(const lsc_PasswordC& p_oEntry) override {
        for (size_t i = 0; i < m_oEntries.size(); ++i) {
            if (m_oEntries[i] == p_oEntry) {
                m_oEntries.erase(m_oEntries.begin() + static_cast<long>(i));
                return lsc_PasswordC::LSC_SUCCESS;
            }
        }
        return lsc_PasswordC::LSC_FAILED;
    }
    // Counted so that a test can tell whether an operation rewound the list by itself or left that
    // to the caller.
    lsc_PasswordC::lsc_ResponseT Rewind() override {
        m_nAt = 0;
        ++m_nRewinds;
        return lsc_PasswordC::LSC_SUCCESS;
    }
    lsc_PasswordC::lsc_ResponseT GetNext(lsc_PasswordC& p_oEntry) override {
        // At the end the entry passed in is left untouched, and the cursor stays there until
        // Rewind, so further calls give the same answer.
        if (m_nAt >= m_oEntries.size()) return lsc_PasswordC::LSC_END_OF_LIST;
        p_oEntry = m_oEntries[m_nAt++];
        return lsc_PasswordC::LSC_SUCCESS;
    }
    // Writes the whole list as one value. The "|" goes in front of an entry only when something is
    // there already, so there is none at the start or the end. The stores are counted to show that
    // a removal that finds nothing does not write.
    lsc_PasswordC::lsc_ResponseT StoreToEnvironment(env_EnvironmentI& p_oEnv) override {
        std::string value;
        for (const lsc_PasswordC& e : m_oEntries) value += (value.empty() ? "" : "|") + std::string(e.GetCombined().c_str());
        p_oEnv.Get(env_EnvOptsC(c_sPasswordList, 0)).Set(testsupport::s(value));
        ++m_nStores;
        return lsc_PasswordC::LSC_SUCCESS;
    }
    std::vector<lsc_PasswordC> m_oEntries;
    size_t m_nAt = 0;
    int m_nRewinds = 0, m_nStores = 0;
};

class RecordingBuilderT : public env_EnvBuilderI {
public:
    // Answers 1 for every name and records it, so the tests can check which settings were to be
    // synchronised and how often.
    BooleanT SyncThis(const StringC& p_Name) override {
        m_oSynced.push_back(testsupport::str(p_Name));
        return 1;
    }
    env_EnvironmentI& AugmentNormalProperties(env_EnvironmentI& p_Env) override { return p_Env; }
    env_EnvironmentI& AugmentSingleValuedSecurityProperites(env_EnvironmentI& p_Env) override { return p_Env; }
    void AddTrustedLocations(lsc_TrustDatabaseC*) override {}
    void AddExcludedLocations(lsc_TrustDatabaseC*) override {}
    std::vector<std::string> m_oSynced;
};

// Exposes the operations meant for implementations.
class CredentialsT : public ngi_AuthRequestInteractionI {
public:
    using ngi_AuthRequestInteractionI::ngi_AuthRequestInteractionI;
    using ngi_AuthRequestInteractionI::FindPassword;
    using ngi_AuthRequestInteractionI::SavePassword;
};

// Each test gets its own list and builder, but shares the root environment and the current context
// with the others, so SetUp and TearDown have to leave both as they found them.
class SavedCredentialsTest : public ::testing::Test {
protected:
    // The root context's environment; the tests run in a context pushed on it.
    static env_EnvironmentC& rootEnv() {
        // Static, so it outlives each fixture and may stay set on the root context between tests.
        static env_EnvironmentC s_env;
        return s_env;
    }
    // The order matters. The value left by an earlier test is removed first, the root environment
    // is set before the Push so that the new context lies on top of it, and the builder is set
    // after the Push, on the context the test runs in. The three entries have two with the domain
    // "alpha", with "beta" between them.
    void SetUp() override {
        rootEnv().Remove(c_sPasswordList);
        SXContextC::Current().SetEnv(rootEnv());
        SXContextC::Current().Push();
        SXContextC::Current().SetWriteEnvBuilder(&m_builder);
        m_list.Add(lsc_PasswordC("ann", "pw1", "alpha"));
        m_list.Add(lsc_PasswordC("bob", "pw2", "beta"));
        m_list.Add(lsc_PasswordC("cid", "pw3", "alpha"));
    }
    // Undoes the Push of SetUp. It runs before the fixture's members are destroyed, so the context
    // holding a pointer to m_builder is left while the builder still exists.
    void TearDown() override { SXContextC::Current().Pop(); }
    static std::string stored(env_EnvironmentI& p_oEnv) {
        return testsupport::str(p_oEnv.Get(env_EnvOptsC(c_sPasswordList, 0)).Get());
    }
    // The list's value in the current environment, which must have spread to
    // the root environment too.
    std::string stored() {
        const std::string current = stored(SXContextC::Current().GetEnv());
        // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(stored(rootEnv()), current);
        return current;
    }

    TestListT m_list;
    RecordingBuilderT m_builder;
};

// The search goes on from the list's cursor. For "alpha" it gives ann, then passes over bob and
// gives cid, then finds nothing more. Whoever wants to search from the start has to call
// ResetPasswordList first.
TEST_F(SavedCredentialsTest, FindDoesNotRewind) {
    CredentialsT auth(nullptr, nullptr, &m_list);
    const ngi_OutputStringC alpha("alpha");
    JexStringC user, password;
    ASSERT_TRUE(auth.FindPassword(&alpha, user, password));
    EXPECT_STREQ(user.c_str(), "ann");
    EXPECT_STREQ(password.c_str(), "pw1");
    ASSERT_TRUE(auth.FindPassword(&alpha, user, password));  // from where it stopped
    EXPECT_STREQ(user.c_str(), "cid");
    EXPECT_FALSE(auth.FindPassword(&alpha, user, password));
    // Needed because bob lies before the point the search has reached; without the reset "beta"
    // would not be found.
    auth.ResetPasswordList();
    const ngi_OutputStringC beta("beta");
    ASSERT_TRUE(auth.FindPassword(&beta, user, password));
    EXPECT_STREQ(user.c_str(), "bob");
    // Three searches for "alpha" and one for "beta" have run by now, and the single rewind is the
    // one asked for.
    EXPECT_EQ(m_list.m_nRewinds, 1);
    const ngi_OutputStringC other("ALPHA");  // compared exactly
    auth.ResetPasswordList();
    EXPECT_FALSE(auth.FindPassword(&other, user, password));
    EXPECT_FALSE(auth.FindPassword(nullptr, user, password));
}

// A change to the list is followed by a store to the environment and a sync through the write
// builder. The stored value is checked in both environments by stored().
TEST_F(SavedCredentialsTest, SaveAndRemovePersistTheList) {
    CredentialsT auth(nullptr, nullptr, &m_list);
    const ngi_OutputStringC gamma("gamma");
    auth.SavePassword(&gamma, JexStringC("dan"), JexStringC("p;w"));
    ASSERT_EQ(m_list.m_oEntries.size(), 4u);
    // The fields of an entry are separated by ";", so the one inside the password "p;w" is stored
    // with a backslash before it. Without that the entry could not be split into its three fields
    // again.
    EXPECT_EQ(stored(), "ann;pw1;alpha|bob;pw2;beta|cid;pw3;alpha|dan;p\\;w;gamma");
    EXPECT_EQ(m_builder.m_oSynced, std::vector<std::string>{"ServerAuthentication"});

    const ngi_OutputStringC alpha("alpha");
    // Both ann and cid have this domain. Only ann goes, and cid is still in the stored value
    // below.
    auth.RemovePasswordList(&alpha);  // the first with the domain
    ASSERT_EQ(m_list.m_oEntries.size(), 3u);
    EXPECT_STREQ(m_list.m_oEntries[0].GetName().c_str(), "bob");
    EXPECT_EQ(stored(), "bob;pw2;beta|cid;pw3;alpha|dan;p\\;w;gamma");
    EXPECT_EQ(m_builder.m_oSynced.size(), 2u);

    const ngi_OutputStringC none("nowhere");
    auth.RemovePasswordList(&none);  // not found: nothing changes
    EXPECT_EQ(m_list.m_oEntries.size(), 3u);
    // Two stores, one for the save and one for the removal that found its entry.
    EXPECT_EQ(m_list.m_nStores, 2);
    EXPECT_EQ(m_builder.m_oSynced.size(), 2u);
}

// The list pointer is left out, so each operation has to check for it. A failed search leaves the
// caller's strings alone, and a save without a list must not reach the builder either.
TEST_F(SavedCredentialsTest, WithoutAListNothingHappens) {
    CredentialsT auth(nullptr, nullptr);
    const ngi_OutputStringC alpha("alpha");
    JexStringC user("kept"), password;
    EXPECT_FALSE(auth.FindPassword(&alpha, user, password));
    EXPECT_STREQ(user.c_str(), "kept");
    auth.SavePassword(&alpha, user, password);
    auth.RemovePasswordList(&alpha);
    auth.ResetPasswordList();
    EXPECT_TRUE(m_builder.m_oSynced.empty());
    // The list can be handed in later. The object keeps the pointer itself, so the list must live
    // as long as it is used.
    auth.SetPasswordListImpl(&m_list);
    EXPECT_EQ(auth.m_poPasswords, &m_list);
}

}  // namespace
