#include "seclib/sec_OpenSSL_AlgorithmC.h"

#include <climits>
#include <cstring>

#include "common/cmnlib/assert.h"
#include "seclib/sec_OpenSSL.h"
#include "seclib/sec_Wipe.h"

const sec_CipherShapeT c_secAes256Cbc = {&OpenSSLProxyI::EVP_aes_256_cbc, 32, 16, 16};
const sec_CipherShapeT c_secAes128Cbc = {&OpenSSLProxyI::EVP_aes_128_cbc, 16, 16, 16};
const sec_CipherShapeT c_secDesEde3Cbc = {&OpenSSLProxyI::EVP_des_ede3_cbc, 24, 8, 8};
const sec_CipherShapeT c_secDesEcb = {&OpenSSLProxyI::EVP_des_ecb, 8, 0, 8};

namespace {

// The four calls of one direction, with the names failures report.
struct DirectionT {
    int (OpenSSLProxyI::*m_init)(EVP_CIPHER_CTX*, const EVP_CIPHER*, const unsigned char*,
                                 const unsigned char*);
    int (OpenSSLProxyI::*m_update)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*,
                                   int);
    int (OpenSSLProxyI::*m_final)(EVP_CIPHER_CTX*, unsigned char*, int*);
    const char* m_initName;
    const char* m_updateName;
    const char* m_finalName;
};

const DirectionT c_encrypt = {&OpenSSLProxyI::EVP_EncryptInit, &OpenSSLProxyI::EVP_EncryptUpdate,
                              &OpenSSLProxyI::EVP_EncryptFinal, "EVP_EncryptInit",
                              "EVP_EncryptUpdate", "EVP_EncryptFinal"};
const DirectionT c_decrypt = {&OpenSSLProxyI::EVP_DecryptInit, &OpenSSLProxyI::EVP_DecryptUpdate,
                              &OpenSSLProxyI::EVP_DecryptFinal, "EVP_DecryptInit",
                              "EVP_DecryptUpdate", "EVP_DecryptFinal"};

// Frees the cipher context (which wipes its key schedule) on every path.
class CipherContextC {
public:
    explicit CipherContextC(OpenSSLProxyI* ssl) : m_ssl(ssl), m_ctx(ssl->EVP_CIPHER_CTX_new()) {}
    ~CipherContextC() {
        if (m_ctx != nullptr) m_ssl->EVP_CIPHER_CTX_free(m_ctx);
    }
    CipherContextC(const CipherContextC&) = delete;
    CipherContextC& operator=(const CipherContextC&) = delete;
    EVP_CIPHER_CTX* get() const { return m_ctx; }

private:
    OpenSSLProxyI* m_ssl;
    EVP_CIPHER_CTX* m_ctx;
};

}  // namespace

sec_OpenSSL_AlgorithmC::sec_OpenSSL_AlgorithmC(sec_KeyGeneratorC* generator,
                                               const sec_CipherShapeT& shape, BooleanT zeroPad)
    : sec_EncryptionAlgorithmC(generator),
      m_pKey(nullptr),
      m_pCipher(nullptr),
      m_nBlockSize(0),
      m_bZeroPad(zeroPad),
      m_pShape(&shape) {
    OpenSSLProxyI* ssl = sec_OpenSSLProxy();
    m_pCipher = ssl != nullptr ? (ssl->*shape.m_cipher)() : nullptr;
    if (m_pCipher == nullptr) {
        return;
    }
    CMN_ASSERT_MSG(shape.key_len <= 32 && shape.iv_len <= 16 && shape.block_size <= 16,
                   "m_pCipher->key_len <= 32 && m_pCipher->iv_len <= 16 && "
                   "m_pCipher->block_size <= 16");
    m_nBlockSize = static_cast<size_t>(shape.block_size);
    m_pKey = m_poKeyGen ? m_poKeyGen->GetKey() : nullptr;
}

sec_OpenSSL_AlgorithmC::~sec_OpenSSL_AlgorithmC() { delete m_pKey; }

BooleanT sec_OpenSSL_AlgorithmC::IsSupported() {
    return m_pCipher != nullptr && m_pKey != nullptr &&
           m_pKey->GetSize() >= static_cast<unsigned long>(m_pShape->key_len);
}

void sec_OpenSSL_AlgorithmC::keyAndIv(unsigned char* iv) const {
    const unsigned long keyLen = static_cast<unsigned long>(m_pShape->key_len);
    const unsigned long ivLen = static_cast<unsigned long>(m_pShape->iv_len);
    std::memset(iv, 0, 16);
    if (m_pKey->GetSize() >= keyLen + ivLen) {
        std::memcpy(iv, m_pKey->GetRawKey() + keyLen, ivLen);
    }
}

sec_DataStreamC* sec_OpenSSL_AlgorithmC::Encrypt(const sec_DataStreamC* data) {
    return run(data, true);
}

sec_DataStreamC* sec_OpenSSL_AlgorithmC::Decrypt(const sec_DataStreamC* data) {
    return run(data, false);
}

sec_DataStreamC* sec_OpenSSL_AlgorithmC::run(const sec_DataStreamC* data, bool encrypt) {
    const DirectionT& d = encrypt ? c_encrypt : c_decrypt;
    OpenSSLProxyI* ssl = sec_OpenSSLProxy();
    if (!IsSupported() || ssl == nullptr || data->GetSize() > INT_MAX - 64) {
        sec_OpenSSL_LodgeErrors(StringC(d.m_initName, StringC::CC_ASCII));
        return nullptr;
    }
    const int size = static_cast<int>(data->GetSize());
    int fill = 0;
    if (encrypt && m_bZeroPad) {
        const int block = static_cast<int>(m_nBlockSize);
        fill = block - size % block;
        if (fill == block) fill = 0;
    }
    const size_t room = data->GetSize() + 32 + static_cast<size_t>(fill);
    unsigned char* out = new unsigned char[room];
    unsigned char iv[16];
    keyAndIv(iv);
    CipherContextC ctx(ssl);
    const char* failed = nullptr;
    int written = 0, n = 0;
    if (ctx.get() == nullptr ||
        (ssl->*d.m_init)(ctx.get(), m_pCipher, m_pKey->GetRawKey(), iv) != 1 ||
        ssl->EVP_CIPHER_CTX_set_padding(ctx.get(), m_bZeroPad ? 0 : 1) != 1) {
        failed = d.m_initName;
    } else if ((ssl->*d.m_update)(ctx.get(), out, &n, data->GetData(), size) != 1) {
        failed = d.m_updateName;
    } else {
        written = n;
        if (fill > 0) {
            const unsigned char zeros[16] = {0};
            if ((ssl->*d.m_update)(ctx.get(), out + written, &n, zeros, fill) != 1) {
                failed = "EVP_EncryptUpdate(padding)";
            } else {
                written += n;
            }
        }
        if (failed == nullptr) {
            if ((ssl->*d.m_final)(ctx.get(), out + written, &n) != 1) {
                failed = d.m_finalName;
            } else {
                written += n;
            }
        }
    }
    sec_Wipe(iv, sizeof iv);
    sec_DataStreamC* result = nullptr;
    if (failed != nullptr) {
        sec_OpenSSL_LodgeErrors(StringC(failed, StringC::CC_ASCII));
    } else {
        result = new sec_DataStreamC(out, static_cast<unsigned long>(written));
    }
    sec_ReleaseBytes(out, room);
    return result;
}
