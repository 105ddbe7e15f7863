// The module's versions, errors, digests, key derivation, ciphers and
// random numbers, against published test vectors and OpenSSL itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/openssl/tqmssl/tests/ModuleProxy.h"

namespace {

using ssltest::bytes;
using ssltest::hex;
using ssltest::moduleProxy;
using ssltest::unhex;

class TqmSSLCryptoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(moduleProxy(), nullptr); }
    OpenSSLProxyI& p() { return *moduleProxy(); }
};

TEST_F(TqmSSLCryptoTest, VersionIsTheLinkedOpenSSL) {
    EXPECT_EQ(p().SSLeay(), ::OpenSSL_version_num());
    EXPECT_GE(p().SSLeay(), 0x1000211fUL);
    EXPECT_STREQ(p().SSLeay_version(0), ::OpenSSL_version(OPENSSL_VERSION));
}

// The texts keep their 1.0 numbers.
TEST_F(TqmSSLCryptoTest, VersionTextsByOldNumbers) {
    const struct {
        int m_type;
        const char* m_prefix;
    } cases[] = {{0, "OpenSSL "},      {1, "not available"}, {2, "compiler:"},
                 {3, "built on:"},     {4, "platform:"},     {5, "OPENSSLDIR:"},
                 {6, "not available"}, {-1, "not available"}};
    for (const auto& c : cases) {
        const char* text = p().SSLeay_version(c.m_type);
        ASSERT_NE(text, nullptr) << c.m_type;
        EXPECT_EQ(std::string(text).rfind(c.m_prefix, 0), 0u) << c.m_type << ": " << text;
    }
}

TEST_F(TqmSSLCryptoTest, InitialisationCallsSucceed) {
    EXPECT_EQ(p().SSL_library_init(), 1);
    p().SSL_load_error_strings();
    p().ERR_load_BIO_strings();
    p().ERR_load_CRYPTO_strings();
    p().ERR_load_crypto_strings();
    p().OPENSSL_add_all_algorithms_noconf();
    EXPECT_EQ(p().RAND_status(), 1);
    unsigned char seed[16] = {1, 2, 3};
    p().RAND_add(seed, sizeof seed, 0.0);
    EXPECT_EQ(p().RAND_status(), 1);
}

TEST_F(TqmSSLCryptoTest, Digests) {
    const struct {
        const char* m_name;
        const EVP_MD* m_md;
        int m_size;
        const char* m_abc;
    } cases[] = {
        {"sha1", p().EVP_sha1(), 20, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha256", p().EVP_sha256(), 32,
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.m_md, nullptr) << c.m_name;
        EXPECT_EQ(p().EVP_MD_size(c.m_md), c.m_size) << c.m_name;
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        ASSERT_EQ(p().EVP_Digest("abc", 3, md, &size, c.m_md, nullptr), 1) << c.m_name;
        EXPECT_EQ(hex(md, size), c.m_abc) << c.m_name;
    }
}

// RFC 6070 (HMAC-SHA1) and the matching HMAC-SHA256 vector.
TEST_F(TqmSSLCryptoTest, Pbkdf2) {
    const struct {
        bool m_sha256;
        const char* m_pass;
        const char* m_salt;
        int m_iter;
        const char* m_key;
    } cases[] = {
        {false, "password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {false, "password", "salt", 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {false, "password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
        {true, "password", "salt", 1,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
    };
    for (const auto& c : cases) {
        const std::string want = unhex(c.m_key);
        unsigned char out[32];
        ASSERT_EQ(p().PKCS5_PBKDF2_HMAC(c.m_pass, static_cast<int>(std::strlen(c.m_pass)),
                                        bytes(c.m_salt), static_cast<int>(std::strlen(c.m_salt)),
                                        c.m_iter, c.m_sha256 ? p().EVP_sha256() : p().EVP_sha1(),
                                        static_cast<int>(want.size()), out),
                  1);
        EXPECT_EQ(hex(out, want.size()), c.m_key) << c.m_iter;
    }
}

// The three families of calls that run a cipher.
enum class FlavourE { Plain, Ex, Cipher };

struct CipherRunT {
    OpenSSLProxyI& m_p;
    const EVP_CIPHER* m_cipher;
    std::string m_key;
    std::string m_iv;
    bool m_padding;

    // The output, or "FAILED" when a step fails.
    std::string run(FlavourE flavour, bool encrypt, const std::string& in) {
        EVP_CIPHER_CTX* ctx = m_p.EVP_CIPHER_CTX_new();
        std::string out(in.size() + 32, '\0');
        unsigned char* o = reinterpret_cast<unsigned char*>(&out[0]);
        int n1 = 0, n2 = 0;
        const bool ok = init(ctx, flavour, encrypt) &&
                        m_p.EVP_CIPHER_CTX_set_padding(ctx, m_padding ? 1 : 0) == 1 &&
                        update(ctx, flavour, encrypt, o, &n1, in) &&
                        final(ctx, flavour, encrypt, o + n1, &n2);
        m_p.EVP_CIPHER_CTX_free(ctx);
        return ok ? out.substr(0, static_cast<size_t>(n1 + n2)) : "FAILED";
    }

    bool init(EVP_CIPHER_CTX* ctx, FlavourE flavour, bool encrypt) {
        const unsigned char* k = bytes(m_key);
        const unsigned char* iv = m_iv.empty() ? nullptr : bytes(m_iv);
        switch (flavour) {
            case FlavourE::Plain:
                return (encrypt ? m_p.EVP_EncryptInit(ctx, m_cipher, k, iv)
                                : m_p.EVP_DecryptInit(ctx, m_cipher, k, iv)) == 1;
            case FlavourE::Ex:
                return (encrypt ? m_p.EVP_EncryptInit_ex(ctx, m_cipher, nullptr, k, iv)
                                : m_p.EVP_DecryptInit_ex(ctx, m_cipher, nullptr, k, iv)) == 1;
            case FlavourE::Cipher:
                // The type first, the key afterwards, as 1.0 code often did.
                return m_p.EVP_CipherInit_ex(ctx, m_cipher, nullptr, nullptr, nullptr, encrypt) ==
                           1 &&
                       m_p.EVP_CipherInit(ctx, nullptr, k, iv, encrypt) == 1;
        }
        return false;
    }

    bool update(EVP_CIPHER_CTX* ctx, FlavourE flavour, bool encrypt, unsigned char* o, int* n,
                const std::string& in) {
        const int len = static_cast<int>(in.size());
        if (flavour == FlavourE::Cipher) {
            return m_p.EVP_CipherUpdate(ctx, o, n, bytes(in), len) == 1;
        }
        return (encrypt ? m_p.EVP_EncryptUpdate(ctx, o, n, bytes(in), len)
                        : m_p.EVP_DecryptUpdate(ctx, o, n, bytes(in), len)) == 1;
    }

    bool final(EVP_CIPHER_CTX* ctx, FlavourE flavour, bool encrypt, unsigned char* o, int* n) {
        switch (flavour) {
            case FlavourE::Plain:
                return (encrypt ? m_p.EVP_EncryptFinal(ctx, o, n)
                                : m_p.EVP_DecryptFinal(ctx, o, n)) == 1;
            case FlavourE::Ex:
                return (encrypt ? m_p.EVP_EncryptFinal_ex(ctx, o, n)
                                : m_p.EVP_DecryptFinal_ex(ctx, o, n)) == 1;
            case FlavourE::Cipher:
                return m_p.EVP_CipherFinal(ctx, o, n) == 1;
        }
        return false;
    }
};

// SP 800-38A (AES-CBC) and the classic DES example; triple DES with one key
// three times is single DES.
TEST_F(TqmSSLCryptoTest, CipherKnownAnswers) {
    const struct {
        const char* m_name;
        const EVP_CIPHER* m_cipher;
        const char* m_key;
        const char* m_iv;
        const char* m_plain;
        const char* m_encrypted;
    } cases[] = {
        {"aes-128-cbc", p().EVP_aes_128_cbc(), "2b7e151628aed2a6abf7158809cf4f3c",
         "000102030405060708090a0b0c0d0e0f", "6bc1bee22e409f96e93d7e117393172a",
         "7649abac8119b246cee98e9b12e9197d"},
        {"aes-256-cbc", p().EVP_aes_256_cbc(),
         "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "000102030405060708090a0b0c0d0e0f", "6bc1bee22e409f96e93d7e117393172a",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
        {"des-ecb", p().EVP_des_ecb(), "133457799bbcdff1", "", "0123456789abcdef",
         "85e813540f0ab405"},
        {"des-ede3-cbc", p().EVP_des_ede3_cbc(), "133457799bbcdff1133457799bbcdff1133457799bbcdff1",
         "0000000000000000", "0123456789abcdef", "85e813540f0ab405"},
    };
    const FlavourE flavours[] = {FlavourE::Plain, FlavourE::Ex, FlavourE::Cipher};
    for (const auto& c : cases) {
        ASSERT_NE(c.m_cipher, nullptr) << c.m_name;
        CipherRunT run{p(), c.m_cipher, unhex(c.m_key), unhex(c.m_iv), false};
        for (FlavourE f : flavours) {
            const int n = static_cast<int>(f);
            const std::string encrypted = run.run(f, true, unhex(c.m_plain));
            EXPECT_EQ(hex(bytes(encrypted), encrypted.size()), c.m_encrypted)
                << c.m_name << " flavour " << n;
            EXPECT_EQ(run.run(f, false, unhex(c.m_encrypted)), unhex(c.m_plain))
                << c.m_name << " flavour " << n;
        }
    }
}

TEST_F(TqmSSLCryptoTest, PaddedRoundTripAndWrongKey) {
    const std::string key(32, 'k');
    const std::string iv(16, 'i');
    CipherRunT run{p(), p().EVP_aes_256_cbc(), key, iv, true};
    const std::string plain = "a text that does not fill its last block";
    const std::string encrypted = run.run(FlavourE::Ex, true, plain);
    ASSERT_NE(encrypted, "FAILED");
    EXPECT_EQ(encrypted.size(), 48u);
    EXPECT_EQ(run.run(FlavourE::Plain, false, encrypted), plain);

    while (p().ERR_get_error() != 0) {
    }
    CipherRunT wrong{p(), p().EVP_aes_256_cbc(), std::string(32, 'x'), iv, true};
    EXPECT_EQ(wrong.run(FlavourE::Ex, false, encrypted), "FAILED");
    const unsigned long err = p().ERR_get_error();
    ASSERT_NE(err, 0ul);
    EXPECT_STREQ(p().ERR_reason_error_string(err), "bad decrypt");
    EXPECT_NE(p().ERR_lib_error_string(err), nullptr);
    EXPECT_EQ(p().ERR_func_error_string(err), nullptr);
}

TEST_F(TqmSSLCryptoTest, ContextCalls) {
    EVP_CIPHER_CTX* ctx = p().EVP_CIPHER_CTX_new();
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(p().EVP_EncryptInit_ex(ctx, p().EVP_des_ede3_cbc(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(p().EVP_CIPHER_CTX_set_key_length(ctx, 24), 1);
    EXPECT_NE(p().EVP_CIPHER_CTX_set_key_length(ctx, 7), 1);
    unsigned char key[24];
    ASSERT_EQ(p().EVP_CIPHER_CTX_rand_key(ctx, key), 1);
    // DES keys come with odd parity in every byte.
    for (unsigned char b : key) {
        EXPECT_EQ(__builtin_popcount(b) % 2, 1);
    }
    EXPECT_EQ(p().EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_RAND_KEY, 0, key), 1);

    // A cleaned-up or re-initialised context is usable again.
    EXPECT_EQ(p().EVP_CIPHER_CTX_cleanup(ctx), 1);
    p().EVP_CIPHER_CTX_init(ctx);
    const std::string k = unhex("133457799bbcdff1");
    ASSERT_EQ(p().EVP_EncryptInit_ex(ctx, p().EVP_des_ecb(), nullptr, bytes(k), nullptr), 1);
    EXPECT_EQ(p().EVP_CIPHER_CTX_set_padding(ctx, 0), 1);
    unsigned char out[16];
    int n = 0;
    const std::string in = unhex("0123456789abcdef");
    ASSERT_EQ(p().EVP_EncryptUpdate(ctx, out, &n, bytes(in), 8), 1);
    EXPECT_EQ(hex(out, static_cast<size_t>(n)), "85e813540f0ab405");
    p().EVP_CIPHER_CTX_free(ctx);
}

TEST_F(TqmSSLCryptoTest, CleanseWipes) {
    char secret[] = "passphrase";
    p().OPENSSL_cleanse(secret, 4);
    EXPECT_EQ(std::memcmp(secret, "\0\0\0\0phrase", 10), 0);
}

}  // namespace
