#include "seclib/sec_PwdEncryptionC.h"

#include <cstring>

#include "common/error/api/Error.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "seclib/sec_DesC.h"
#include "seclib/sec_Errors.h"
#include "seclib/sec_LegacyKeyGenerators.h"
#include "seclib/sec_OpenSSL_AlgorithmC.h"
#include "seclib/sec_PBKDF2KeyGenerators.h"
#include "seclib/sec_TextAlgorithms.h"
#include "seclib/sec_Trace.h"

namespace {

const size_t c_markerSize = 3;

struct MarkerT {
    const char* m_text;
    sec_AlgorithmT m_algorithm;
};

const MarkerT c_markers[] = {
    {"!A2", AlgAES256}, {"!A1", AlgAES128}, {"!D3", Alg3DES}, {"!D1", AlgDES56}};

// The two marker characters after "!" as text, for messages.
StringC markerLetters(const unsigned char* data) {
    char letters[3] = {static_cast<char>(data[1]), static_cast<char>(data[2]), '\0'};
    return StringC(letters, StringC::CC_SYS8);
}

}  // namespace

sec_AlgorithmT operator--(sec_AlgorithmT& algorithm, int) {
    const sec_AlgorithmT old = algorithm;
    if (algorithm > AlgNone) {
        algorithm = static_cast<sec_AlgorithmT>(algorithm - 1);
    }
    return old;
}

sec_PwdEncryptionC::sec_PwdEncryptionC(sec_KeyGeneratorC* keyGenerator, sec_AlgorithmT algorithm)
    : sec_EncryptionAlgorithmC(nullptr),
      m_Alg(algorithm),
      m_KeyGen(keyGenerator),
      m_poBase64(new sec_Base64C) {
    g_secTrcPassword("Password encryption initialized", ArgListC());
}

sec_PwdEncryptionC::~sec_PwdEncryptionC() {
    g_secTrcPassword("Password encryption finalized", ArgListC());
    delete m_poBase64;
}

const char* sec_PwdEncryptionC::Marker(sec_AlgorithmT algorithm) {
    for (const MarkerT& m : c_markers) {
        if (m.m_algorithm == algorithm) return m.m_text;
    }
    return "";
}

sec_EncryptionAlgorithmC* sec_PwdEncryptionC::CreateAlgorithm(sec_AlgorithmT algorithm,
                                                              sec_KeyGeneratorC* generator) {
    switch (algorithm) {
        case AlgDES:
            g_secTrcPassword("Creating DES-40 algorithm", ArgListC());
            return new sec_DesC(
                new sec_ExportKeyGeneratorC(new sec_OldStringKeyGeneratorC(generator)));
        case AlgDES56:
            g_secTrcPassword("Creating DES-56 algorithm", ArgListC());
            return new sec_DesC(new sec_OldStringKeyGeneratorC(generator));
        case Alg3DES:
            g_secTrcPassword("Creating 3DES algorithm", ArgListC());
            return new sec_OpenSSL_3DesC(generator, 1);
        case AlgAES128:
            g_secTrcPassword("Creating AES-128 algorithm", ArgListC());
            return new sec_OpenSSL_Aes128C(new sec_PBKDF2_HMAC_SHA1_KeyGeneratorC(generator, 32));
        case AlgAES256:
            g_secTrcPassword("Creating AES-256 algorithm", ArgListC());
            return new sec_OpenSSL_Aes256C(
                new sec_PBKDF2_HMAC_SHA256_KeyGeneratorC(generator, 48));
        default:
            g_secTrcPassword("Could not create algorithm %d", ArgListC(static_cast<int>(algorithm)));
            return nullptr;
    }
}

sec_EncryptionAlgorithmC* sec_PwdEncryptionC::CreateAlgorithmWithFallback(
    sec_AlgorithmT& algorithm, sec_KeyGeneratorC* generator) {
    ErrorCheckpointC checkpoint;
    for (sec_AlgorithmT a = algorithm; a >= AlgDES; a--) {
        sec_EncryptionAlgorithmC* cipher = CreateAlgorithm(a, generator);
        if (cipher == nullptr) {
            continue;
        }
        if (cipher->IsSupported()) {
            algorithm = a;
            checkpoint.rollback();
            return cipher;
        }
        g_secTrcPassword("Algorithm not supported on this machine, trying another", ArgListC());
        delete cipher;
    }
    g_secTrcPassword("Failure: no supported encryption algorithm", ArgListC());
    Error(c_errSecNoAlgorithm, c_textSecNoAlgorithm);
    return nullptr;
}

sec_DataStreamC* sec_PwdEncryptionC::Decrypt(const sec_DataStreamC* data) {
    const unsigned char* bytes = data->GetData();
    sec_AlgorithmT form = AlgDES;
    size_t skip = 0;
    if (data->GetSize() > 2 && bytes[0] == '!') {
        skip = c_markerSize;
        form = AlgNone;
        for (const MarkerT& m : c_markers) {
            if (std::memcmp(bytes, m.m_text, c_markerSize) == 0) form = m.m_algorithm;
        }
        if (form == AlgNone) {
            StringC letters = markerLetters(bytes);
            g_secTrcPassword("Unrecognized algorithm %s", ArgListC(letters));
            Error(c_errSecAlgorithmUnknown, c_textSecAlgorithmUnknown, ArgListC(letters));
        }
    }
    sec_DataStreamC* plain = nullptr;
    sec_EncryptionAlgorithmC* cipher = CreateAlgorithm(form, m_KeyGen.obj());
    if (cipher != nullptr && !cipher->IsSupported()) {
        StringC letters = markerLetters(bytes);
        g_secTrcPassword("Algorithm %s not supported on this machine", ArgListC(letters));
        Error(c_errSecAlgorithmUnavailable, c_textSecAlgorithmUnavailable, ArgListC(letters));
    } else if (cipher != nullptr) {
        sec_DataStreamC payload(bytes + skip, data->GetSize() - skip);
        sec_DataStreamC* binary = m_poBase64->Decrypt(&payload);
        if (binary != nullptr) {
            plain = cipher->Decrypt(binary);
            delete binary;
        }
    }
    delete cipher;
    if (plain == nullptr) {
        g_secTrcPassword("Decrypt operation failed", ArgListC());
        Error(c_errSecDecrypt, c_textSecDecrypt);
    }
    return plain;
}

sec_DataStreamC* sec_PwdEncryptionC::Encrypt(const sec_DataStreamC* data) {
    sec_EncryptionAlgorithmC* cipher = CreateAlgorithm(m_Alg, m_KeyGen.obj());
    if (cipher == nullptr || !cipher->IsSupported()) {
        // Nothing is written in a weaker form than the one asked for.
        delete cipher;
        g_secTrcPassword("Failure: no supported encryption algorithm", ArgListC());
        Error(c_errSecNoAlgorithm, c_textSecNoAlgorithm);
        return nullptr;
    }
    sec_DataStreamC* result = nullptr;
    sec_DataStreamC* binary = cipher->Encrypt(data);
    delete cipher;
    sec_DataStreamC* text = binary != nullptr ? m_poBase64->Encrypt(binary) : nullptr;
    delete binary;
    if (text != nullptr) {
        const char* marker = Marker(m_Alg);
        const size_t markerSize = std::strlen(marker);
        unsigned char* joined = new unsigned char[markerSize + text->GetSize()];
        std::memcpy(joined, marker, markerSize);
        std::memcpy(joined + markerSize, text->GetData(), text->GetSize());
        result = new sec_DataStreamC(joined, markerSize + text->GetSize());
        delete[] joined;
        delete text;
    }
    if (result == nullptr) {
        g_secTrcPassword("Encrypt operation failed", ArgListC());
        Error(c_errSecEncrypt, c_textSecEncrypt);
    }
    return result;
}
