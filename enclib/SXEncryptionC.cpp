#include "enclib/SXEncryptionC.h"

#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/error/api/NewestFailure.h"
#include "common/string/api/Sys8C.h"
#include "common/string/api/UTF8C.h"
#include "seclib/sec_DataStreamC.h"
#include "seclib/sec_PwdEncryptionC.h"
#include "seclib/sec_Settings.h"
#include "seclib/sec_Wipe.h"

const char* const SXEncryptionC::mDES = "DES";
const char* const SXEncryptionC::mDES_56 = "DES-56";
const char* const SXEncryptionC::m3DES = "3DES";
const char* const SXEncryptionC::mAES_128 = "AES-128";
const char* const SXEncryptionC::mAES_256 = "AES-256";

namespace {

// The text of a plaintext up to its first zero byte.
StringC plainText(const sec_DataStreamC& plain, const char* encoding) {
    const unsigned char* bytes = plain.GetData();
    const void* nul = std::memchr(bytes, 0, plain.GetSize());
    const size_t size =
        nul != nullptr ? static_cast<const unsigned char*>(nul) - bytes : plain.GetSize();
    return StringC(reinterpret_cast<const char*>(bytes), size, encoding);
}

}  // namespace

SXEncryptionC::SXEncryptionC(StringC algorithm) : mAlg(algorithm) {}

SXEncryptionC::~SXEncryptionC() {}

unsigned char* SXEncryptionC::GetConfigFileHeader(size_t& size) {
    char* copy = sec_PasswordPassphrase().Copy(size);
    // The copy's terminator is not part of the header.
    unsigned char* header = new unsigned char[size > 0 ? size : 1];
    std::memcpy(header, copy, size);
    sec_ReleaseText(copy, size + 1);
    return header;
}

ErrorT SXEncryptionC::Decrypt(StringC text, StringC* decrypted) {
    if (decrypted == nullptr) {
        CMN_ASSERT(decrypted);
        return c_errNoOutPointer;
    }
    if (text.isEmpty()) {
        *decrypted = text;
        return 0;
    }
    const size_t before = ErrorRecordCount();
    Sys8C stored(text);
    sec_DataStreamC data(stored.value());
    sec_PwdEncryptionC cipher(new sec_FunctionKeyGenC(&GetConfigFileHeader), AlgDES);
    sec_DataStreamC* plain = cipher.Decrypt(&data);
    if (plain == nullptr) {
        *decrypted = StringC();
        return NewestFailureSince(before);
    }
    *decrypted = plainText(*plain, stored.value()[0] == '!' ? StringC::CC_UTF8 : StringC::CC_LATIN1);
    delete plain;
    return 0;
}

ErrorT SXEncryptionC::Encrypt(StringC text, StringC* encrypted) {
    if (encrypted == nullptr) {
        CMN_ASSERT(encrypted);
        return c_errNoOutPointer;
    }
    if (text.isEmpty()) {
        *encrypted = text;
        return 0;
    }
    const size_t before = ErrorRecordCount();
    // Marked forms hold UTF-8; only AES-256 is written (mAlg is not
    // consulted): nothing new is stored in a weaker form.
    UTF8C bytes(text);
    sec_DataStreamC data(reinterpret_cast<const char*>(bytes.value()));
    sec_PwdEncryptionC cipher(new sec_FunctionKeyGenC(&GetConfigFileHeader), AlgAES256);
    sec_DataStreamC* stored = cipher.Encrypt(&data);
    if (stored == nullptr) {
        *encrypted = StringC();
        return NewestFailureSince(before);
    }
    *encrypted = StringC(reinterpret_cast<const char*>(stored->GetData()), StringC::CC_SYS8);
    delete stored;
    return 0;
}
