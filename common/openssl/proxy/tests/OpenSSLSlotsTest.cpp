// The slot orders of the loader interface and of the call table are a
// binary interface between libtqmcmn, its users and the TLS module.
#include <gtest/gtest.h>

#include "common/openssl/proxy/OpenSSLI.h"
#include "common/openssl/proxy/OpenSSLProxyStubC.h"
#include "common/testsupport/SlotTable.h"

using testsupport::SlotT;
using testsupport::expectSlots;
using testsupport::vtableSlot;

namespace {

static_assert(sizeof(OpenSSLI) == sizeof(void*), "OpenSSLI holds only its vtable pointer");
static_assert(sizeof(OpenSSLProxyI) == sizeof(void*), "the call table holds only its vtable");

TEST(OpenSSLSlotsTest, LoaderInterface) {
    EXPECT_EQ(0, vtableSlot(&OpenSSLI::SetLibraryPath));
    EXPECT_EQ(1, vtableSlot(&OpenSSLI::getProxy));
}

// One slot per OpenSSL call, 0-based, in the documented order.
TEST(OpenSSLSlotsTest, CallTable) {
    const SlotT slots[] = {
        SLOT(OpenSSLProxyI, ERR_get_error),
        SLOT(OpenSSLProxyI, ERR_lib_error_string),
        SLOT(OpenSSLProxyI, ERR_func_error_string),
        SLOT(OpenSSLProxyI, ERR_reason_error_string),
        SLOT(OpenSSLProxyI, EVP_EncryptInit),
        SLOT(OpenSSLProxyI, EVP_EncryptInit_ex),
        SLOT(OpenSSLProxyI, EVP_EncryptUpdate),
        SLOT(OpenSSLProxyI, EVP_EncryptFinal_ex),
        SLOT(OpenSSLProxyI, EVP_EncryptFinal),
        SLOT(OpenSSLProxyI, EVP_DecryptInit),
        SLOT(OpenSSLProxyI, EVP_DecryptInit_ex),
        SLOT(OpenSSLProxyI, EVP_DecryptUpdate),
        SLOT(OpenSSLProxyI, EVP_DecryptFinal),
        SLOT(OpenSSLProxyI, EVP_DecryptFinal_ex),
        SLOT(OpenSSLProxyI, EVP_CipherInit),
        SLOT(OpenSSLProxyI, EVP_CipherInit_ex),
        SLOT(OpenSSLProxyI, EVP_CipherUpdate),
        SLOT(OpenSSLProxyI, EVP_CipherFinal),
        SLOT(OpenSSLProxyI, EVP_CipherFinal_ex),
        SLOT(OpenSSLProxyI, EVP_CIPHER_CTX_init),
        SLOT(OpenSSLProxyI, EVP_CIPHER_CTX_cleanup),
        SLOT(OpenSSLProxyI, EVP_CIPHER_CTX_new),
        SLOT(OpenSSLProxyI, EVP_CIPHER_CTX_free),
        SLOT(OpenSSLProxyI, EVP_CIPHER_CTX_set_key_length),
        SLOT(OpenSSLProxyI, EVP_CIPHER_CTX_set_padding),
        SLOT(OpenSSLProxyI, EVP_CIPHER_CTX_ctrl),
        SLOT(OpenSSLProxyI, EVP_CIPHER_CTX_rand_key),
        SLOT(OpenSSLProxyI, EVP_des_ecb),
        SLOT(OpenSSLProxyI, EVP_des_ede3_cbc),
        SLOT(OpenSSLProxyI, EVP_aes_128_cbc),
        SLOT(OpenSSLProxyI, EVP_aes_256_cbc),
        SLOT(OpenSSLProxyI, EVP_sha1),
        SLOT(OpenSSLProxyI, EVP_sha256),
        SLOT(OpenSSLProxyI, EVP_MD_size),
        SLOT(OpenSSLProxyI, EVP_Digest),
        SLOT(OpenSSLProxyI, PKCS5_PBKDF2_HMAC),
        SLOT(OpenSSLProxyI, OPENSSL_cleanse),
        SLOT(OpenSSLProxyI, ERR_load_BIO_strings),
        SLOT(OpenSSLProxyI, ERR_load_CRYPTO_strings),
        SLOT(OpenSSLProxyI, ERR_load_crypto_strings),
        SLOT(OpenSSLProxyI, OPENSSL_add_all_algorithms_noconf),
        SLOT(OpenSSLProxyI, BIO_s_mem),
        SLOT(OpenSSLProxyI, BIO_new),
        SLOT(OpenSSLProxyI, BIO_free),
        SLOT(OpenSSLProxyI, BIO_write),
        SLOT(OpenSSLProxyI, BIO_ctrl),
        SLOT(OpenSSLProxyI, BIO_free_all),
        SLOT(OpenSSLProxyI, BIO_nread0),
        SLOT(OpenSSLProxyI, BIO_nread),
        SLOT(OpenSSLProxyI, BIO_nwrite0),
        SLOT(OpenSSLProxyI, BIO_nwrite),
        SLOT(OpenSSLProxyI, BIO_new_bio_pair),
        SLOT(OpenSSLProxyI, SSL_get_ex_data_X509_STORE_CTX_idx),
        SLOT(OpenSSLProxyI, SSL_load_error_strings),
        SLOT(OpenSSLProxyI, SSL_library_init),
        SLOT(OpenSSLProxyI, SSLeay_version),
        SLOT(OpenSSLProxyI, SSLeay),
        SLOT(OpenSSLProxyI, SSL_new),
        SLOT(OpenSSLProxyI, SSL_free),
        SLOT(OpenSSLProxyI, SSL_read),
        SLOT(OpenSSLProxyI, SSL_write),
        SLOT(OpenSSLProxyI, SSL_pending),
        SLOT(OpenSSLProxyI, SSL_peek),
        SLOT(OpenSSLProxyI, SSL_get_peer_certificate),
        SLOT(OpenSSLProxyI, SSL_get_error),
        SLOT(OpenSSLProxyI, SSL_get_session),
        SLOT(OpenSSLProxyI, SSL_get_verify_result),
        SLOT(OpenSSLProxyI, ssl_verify_cert_chain),
        SLOT(OpenSSLProxyI, SSL_get_SSL_CTX),
        SLOT(OpenSSLProxyI, SSL_get_ex_data),
        SLOT(OpenSSLProxyI, SSL_connect),
        SLOT(OpenSSLProxyI, SSL_set_bio),
        SLOT(OpenSSLProxyI, SSL_set_connect_state),
        SLOT(OpenSSLProxyI, SSL_set_ex_data),
        SLOT(OpenSSLProxyI, SSL_get_ex_new_index),
        SLOT(OpenSSLProxyI, TLSv1_client_method),
        SLOT(OpenSSLProxyI, SSL_CTX_new),
        SLOT(OpenSSLProxyI, SSL_CTX_free),
        SLOT(OpenSSLProxyI, SSL_CTX_get_cert_store),
        SLOT(OpenSSLProxyI, SSL_CTX_get_verify_mode),
        SLOT(OpenSSLProxyI, SSL_CTX_get_verify_depth),
        SLOT(OpenSSLProxyI, SSL_CTX_set_verify),
        SLOT(OpenSSLProxyI, SSL_CTX_set_verify_depth),
        SLOT(OpenSSLProxyI, SSL_CTX_set_default_verify_paths),
        SLOT(OpenSSLProxyI, SSL_CTX_load_verify_locations),
        SLOT(OpenSSLProxyI, X509_verify_cert_error_string),
        SLOT(OpenSSLProxyI, X509_LOOKUP_file),
        SLOT(OpenSSLProxyI, X509_LOOKUP_hash_dir),
        SLOT(OpenSSLProxyI, X509_LOOKUP_ctrl),
        SLOT(OpenSSLProxyI, X509_cmp_time),
        SLOT(OpenSSLProxyI, X509_NAME_get_text_by_NID),
        SLOT(OpenSSLProxyI, X509_get_ext_d2i),
        SLOT(OpenSSLProxyI, X509_STORE_get1_crls),
        SLOT(OpenSSLProxyI, X509_STORE_set_flags),
        SLOT(OpenSSLProxyI, X509_STORE_add_lookup),
        SLOT(OpenSSLProxyI, X509_load_crl_file),
        SLOT(OpenSSLProxyI, X509_STORE_CTX_get_ex_data),
        SLOT(OpenSSLProxyI, X509_STORE_CTX_get_current_cert),
        SLOT(OpenSSLProxyI, X509_STORE_CTX_get_error),
        SLOT(OpenSSLProxyI, X509_VERIFY_PARAM_set_time),
        SLOT(OpenSSLProxyI, X509_get_subject_name),
        SLOT(OpenSSLProxyI, X509_get_issuer_name),
        SLOT(OpenSSLProxyI, X509_subject_name_hash),
        SLOT(OpenSSLProxyI, X509_issuer_name_hash),
        SLOT(OpenSSLProxyI, X509_NAME_hash),
        SLOT(OpenSSLProxyI, i2d_X509_NAME),
        SLOT(OpenSSLProxyI, X509_free),
        SLOT(OpenSSLProxyI, GENERAL_NAME_free),
        SLOT(OpenSSLProxyI, sk_num),
        SLOT(OpenSSLProxyI, sk_value),
        SLOT(OpenSSLProxyI, sk_pop_free),
        SLOT(OpenSSLProxyI, ASN1_STRING_type),
        SLOT(OpenSSLProxyI, ASN1_STRING_data),
        SLOT(OpenSSLProxyI, ASN1_STRING_length),
        SLOT(OpenSSLProxyI, ASN1_TIME_print),
        SLOT(OpenSSLProxyI, RAND_add),
        SLOT(OpenSSLProxyI, RAND_status),
    };
    ASSERT_EQ(sizeof(slots) / sizeof(slots[0]), 117u);
    expectSlots(slots);
}

// The destructors come last: a virtual added by a derived class lands
// after the two destructor slots.
class AfterTableC : public OpenSSLProxyStubC {
public:
    virtual int first() { return 0; }
};

class AfterLoaderC : public OpenSSLI {
public:
    void SetLibraryPath(const char*) override {}
    OpenSSLProxyI* getProxy() override { return nullptr; }
    virtual int first() { return 0; }
};

// The calls added later follow the destructor pair, so that the first 117
// slots and the destructors keep their places.
TEST(OpenSSLSlotsTest, LaterCallsFollowTheDestructors) {
    const SlotT slots[] = {
        SLOT(OpenSSLProxyI, SSL_ctrl),
        SLOT(OpenSSLProxyI, SSL_get0_param),
        SLOT(OpenSSLProxyI, X509_VERIFY_PARAM_set1_host),
        SLOT(OpenSSLProxyI, X509_VERIFY_PARAM_set_hostflags),
        SLOT(OpenSSLProxyI, X509_VERIFY_PARAM_set1_ip_asc),
        SLOT(OpenSSLProxyI, X509_check_host),
        SLOT(OpenSSLProxyI, X509_check_ip_asc),
        SLOT(OpenSSLProxyI, SSL_get_peer_cert_chain),
        SLOT(OpenSSLProxyI, CRL_DIST_POINTS_free),
    };
    ASSERT_EQ(117 + sizeof(slots) / sizeof(slots[0]), static_cast<size_t>(c_openSslProxyCalls));
    expectSlots(slots, sizeof(slots) / sizeof(slots[0]), 117 + 2);
}

TEST(OpenSSLSlotsTest, DestructorsEndEachTable) {
    EXPECT_EQ(c_openSslProxyCalls + 2, vtableSlot(&AfterTableC::first));
    EXPECT_EQ(2 + 2, vtableSlot(&AfterLoaderC::first));
}

}  // namespace
