// The slot orders and field orders of the cipher classes, which are a
// binary interface between the deliverables.
#include <gtest/gtest.h>

#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "seclib/sec_DesC.h"
#include "seclib/sec_LegacyKeyGenerators.h"
#include "seclib/sec_OpenSSL_AlgorithmC.h"
#include "seclib/sec_PBKDF2KeyGenerators.h"
#include "seclib/sec_PwdEncryptionC.h"

namespace {

static_assert(FIELD_OFFSET(sec_DataStreamC, m_Data) == 0, "data first");
static_assert(FIELD_OFFSET(sec_DataStreamC, m_nSize) == sizeof(void*), "then its size");
static_assert(FIELD_OFFSET(sec_KeyC, m_Key) == 0 && FIELD_OFFSET(sec_KeyC, m_nSize) == 8,
              "key bytes, then their number");
static_assert(FIELD_OFFSET(sec_EncryptionAlgorithmC, m_poKeyGen) == sizeof(void*),
              "the generator after the vtable pointer");
static_assert(FIELD_OFFSET(sec_OpenSSL_AlgorithmC, m_pKey) == sizeof(sec_EncryptionAlgorithmC) &&
                  FIELD_OFFSET(sec_OpenSSL_AlgorithmC, m_pKey) <
                      FIELD_OFFSET(sec_OpenSSL_AlgorithmC, m_pCipher) &&
                  FIELD_OFFSET(sec_OpenSSL_AlgorithmC, m_pCipher) <
                      FIELD_OFFSET(sec_OpenSSL_AlgorithmC, m_nBlockSize) &&
                  FIELD_OFFSET(sec_OpenSSL_AlgorithmC, m_nBlockSize) <
                      FIELD_OFFSET(sec_OpenSSL_AlgorithmC, m_bZeroPad),
              "key, cipher, block size, zero fill");
static_assert(FIELD_OFFSET(sec_PwdEncryptionC, m_Alg) == sizeof(sec_EncryptionAlgorithmC) &&
                  FIELD_OFFSET(sec_PwdEncryptionC, m_Alg) <
                      FIELD_OFFSET(sec_PwdEncryptionC, m_KeyGen) &&
                  FIELD_OFFSET(sec_PwdEncryptionC, m_KeyGen) <
                      FIELD_OFFSET(sec_PwdEncryptionC, m_poBase64),
              "algorithm, generator, Base64 step");
static_assert(FIELD_OFFSET(sec_FunctionKeyGenC, m_KeyRecoveryFP) == sizeof(sec_KeyGeneratorC),
              "the function after the base");
static_assert(FIELD_OFFSET(sec_PBKDF2_HMAC_SHA256_KeyGeneratorC, m_keylen) ==
                  sizeof(sec_KeyGeneratorDecoratorC),
              "the length after the inner generator");
static_assert(AlgNone == 0 && AlgDES == 1 && AlgDES56 == 2 && Alg3DES == 3 && AlgAES128 == 4 &&
                  AlgAES256 == 5,
              "algorithm numbers");

// Slots 2 and 3 are the two destructors.
TEST(LayoutTest, SlotOrders) {
    testsupport::expectSlots({SLOT(sec_KeyGeneratorC, AddRef), SLOT(sec_KeyGeneratorC, Release)});
    EXPECT_EQ(4, testsupport::vtableSlot(&sec_KeyGeneratorC::GetKey));
    EXPECT_EQ(4, testsupport::vtableSlot(&sec_OldStringKeyGeneratorC::GetKey));
    testsupport::expectSlots({SLOT(sec_EncryptionAlgorithmC, Encrypt),
                              SLOT(sec_EncryptionAlgorithmC, Decrypt),
                              SLOT(sec_EncryptionAlgorithmC, IsSupported)},
                             2);
    testsupport::expectSlots({SLOT(sec_PwdEncryptionC, Encrypt), SLOT(sec_PwdEncryptionC, Decrypt),
                              SLOT(sec_PwdEncryptionC, IsSupported)},
                             2);
    testsupport::expectSlots({SLOT(sec_DesC, Encrypt), SLOT(sec_DesC, Decrypt),
                              SLOT(sec_DesC, IsSupported), SLOT(sec_DesC, GetKey)},
                             2);
    EXPECT_EQ(4, testsupport::vtableSlot(&sec_OpenSSL_AlgorithmC::IsSupported));
}

TEST(LayoutTest, PostDecrementStepsToWeakerForms) {
    sec_AlgorithmT a = AlgAES256;
    EXPECT_EQ(AlgAES256, a--);
    EXPECT_EQ(AlgAES128, a);
    a = AlgNone;
    EXPECT_EQ(AlgNone, a--);
    EXPECT_EQ(AlgNone, a);
}

}  // namespace
