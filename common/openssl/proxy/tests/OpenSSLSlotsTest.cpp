// The slot orders of the loader interface and of the call table are a
// binary interface between libtqmcmn, its users and the TLS module.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/containr/tests/SlotIndex.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "common/openssl/proxy/OpenSSLProxyStubC.h"

namespace {

static_assert(sizeof(OpenSSLI) == sizeof(void*), "OpenSSLI holds only its vtable pointer");
static_assert(sizeof(OpenSSLProxyI) == sizeof(void*), "the call table holds only its vtable");

TEST(OpenSSLSlotsTest, LoaderInterface) {
    EXPECT_EQ(0, vtableSlot(&OpenSSLI::SetLibraryPath));
    EXPECT_EQ(1, vtableSlot(&OpenSSLI::getProxy));
}

// One slot per OpenSSL call, 0-based, in the documented order.
TEST(OpenSSLSlotsTest, CallTable) {
#define SLOT(name) std::make_pair(std::string(#name), vtableSlot(&OpenSSLProxyI::name))
    const std::vector<std::pair<std::string, long>> slots = {
        SLOT(ERR_get_error),
        SLOT(ERR_lib_error_string),
        SLOT(ERR_func_error_string),
        SLOT(ERR_reason_error_string),
        SLOT(EVP_EncryptInit),
        SLOT(EVP_EncryptInit_ex),
        SLOT(EVP_EncryptUpdate),
        SLOT(EVP_EncryptFinal_ex),
        SLOT(EVP_EncryptFinal),
        SLOT(EVP_DecryptInit),
        SLOT(EVP_DecryptInit_ex),
        SLOT(EVP_DecryptUpdate),
        SLOT(EVP_DecryptFinal),
        SLOT(EVP_DecryptFinal_ex),
        SLOT(EVP_CipherInit),
        SLOT(EVP_CipherInit_ex),
        SLOT(EVP_CipherUpdate),
        SLOT(EVP_CipherFinal),
        SLOT(EVP_CipherFinal_ex),
        SLOT(EVP_CIPHER_CTX_init),
        SLOT(EVP_CIPHER_CTX_cleanup),
        SLOT(EVP_CIPHER_CTX_new),
        SLOT(EVP_CIPHER_CTX_free),
        SLOT(EVP_CIPHER_CTX_set_key_length),
        SLOT(EVP_CIPHER_CTX_set_padding),
        SLOT(EVP_CIPHER_CTX_ctrl),
        SLOT(EVP_CIPHER_CTX_rand_key),
        SLOT(EVP_des_ecb),
        SLOT(EVP_des_ede3_cbc),
        SLOT(EVP_aes_128_cbc),
        SLOT(EVP_aes_256_cbc),
        SLOT(EVP_sha1),
        SLOT(EVP_sha256),
        SLOT(EVP_MD_size),
        SLOT(EVP_Digest),
        SLOT(PKCS5_PBKDF2_HMAC),
        SLOT(OPENSSL_cleanse),
        SLOT(ERR_load_BIO_strings),
        SLOT(ERR_load_CRYPTO_strings),
        SLOT(ERR_load_crypto_strings),
        SLOT(OPENSSL_add_all_algorithms_noconf),
        SLOT(BIO_s_mem),
        SLOT(BIO_new),
        SLOT(BIO_free),
        SLOT(BIO_write),
        SLOT(BIO_ctrl),
        SLOT(BIO_free_all),
        SLOT(BIO_nread0),
        SLOT(BIO_nread),
        SLOT(BIO_nwrite0),
        SLOT(BIO_nwrite),
        SLOT(BIO_new_bio_pair),
        SLOT(SSL_get_ex_data_X509_STORE_CTX_idx),
        SLOT(SSL_load_error_strings),
        SLOT(SSL_library_init),
        SLOT(SSLeay_version),
        SLOT(SSLeay),
        SLOT(SSL_new),
        SLOT(SSL_free),
        SLOT(SSL_read),
        SLOT(SSL_write),
        SLOT(SSL_pending),
        SLOT(SSL_peek),
        SLOT(SSL_get_peer_certificate),
        SLOT(SSL_get_error),
        SLOT(SSL_get_session),
        SLOT(SSL_get_verify_result),
        SLOT(ssl_verify_cert_chain),
        SLOT(SSL_get_SSL_CTX),
        SLOT(SSL_get_ex_data),
        SLOT(SSL_connect),
        SLOT(SSL_set_bio),
        SLOT(SSL_set_connect_state),
        SLOT(SSL_set_ex_data),
        SLOT(SSL_get_ex_new_index),
        SLOT(TLSv1_client_method),
        SLOT(SSL_CTX_new),
        SLOT(SSL_CTX_free),
        SLOT(SSL_CTX_get_cert_store),
        SLOT(SSL_CTX_get_verify_mode),
        SLOT(SSL_CTX_get_verify_depth),
        SLOT(SSL_CTX_set_verify),
        SLOT(SSL_CTX_set_verify_depth),
        SLOT(SSL_CTX_set_default_verify_paths),
        SLOT(SSL_CTX_load_verify_locations),
        SLOT(X509_verify_cert_error_string),
        SLOT(X509_LOOKUP_file),
        SLOT(X509_LOOKUP_hash_dir),
        SLOT(X509_LOOKUP_ctrl),
        SLOT(X509_cmp_time),
        SLOT(X509_NAME_get_text_by_NID),
        SLOT(X509_get_ext_d2i),
        SLOT(X509_STORE_get1_crls),
        SLOT(X509_STORE_set_flags),
        SLOT(X509_STORE_add_lookup),
        SLOT(X509_load_crl_file),
        SLOT(X509_STORE_CTX_get_ex_data),
        SLOT(X509_STORE_CTX_get_current_cert),
        SLOT(X509_STORE_CTX_get_error),
        SLOT(X509_VERIFY_PARAM_set_time),
        SLOT(X509_get_subject_name),
        SLOT(X509_get_issuer_name),
        SLOT(X509_subject_name_hash),
        SLOT(X509_issuer_name_hash),
        SLOT(X509_NAME_hash),
        SLOT(i2d_X509_NAME),
        SLOT(X509_free),
        SLOT(GENERAL_NAME_free),
        SLOT(sk_num),
        SLOT(sk_value),
        SLOT(sk_pop_free),
        SLOT(ASN1_STRING_type),
        SLOT(ASN1_STRING_data),
        SLOT(ASN1_STRING_length),
        SLOT(ASN1_TIME_print),
        SLOT(RAND_add),
        SLOT(RAND_status),
    };
#undef SLOT
    ASSERT_EQ(slots.size(), 117u);
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(static_cast<long>(i), slots[i].second) << slots[i].first;
    }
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

TEST(OpenSSLSlotsTest, DestructorsEndEachTable) {
    EXPECT_EQ(117 + 2, vtableSlot(&AfterTableC::first));
    EXPECT_EQ(2 + 2, vtableSlot(&AfterLoaderC::first));
}

}  // namespace
