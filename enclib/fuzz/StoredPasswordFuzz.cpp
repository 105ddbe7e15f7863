// libFuzzer target: arbitrary text as a stored password, read with
// SXEncryptionC::Decrypt in every form its marker may name, and as a
// location's Password attribute. A failure must come with an emptied result
// and a failure code; a location's password read from a stored form is a
// non-empty text without control characters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/error/api/ErrBufI.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "enclib/SXEncryptionC.h"
#include "enclib/SXStoredPasswordC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_module = [] {
        getOpenSSL(1)->SetLibraryPath(SEC_FUZZ_MODULE_DIR);
        return true;
    }();
    (void)s_module;
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    SXEncryptionC cipher(StringC("DES", StringC::CC_ASCII));
    StringC plain(StringC("unset", StringC::CC_ASCII));
    const ErrorT result =
        cipher.Decrypt(StringC(text.data(), text.size(), StringC::CC_LATIN1), &plain);
    check(succeeded(result) || plain.isEmpty());
    getErrBuf(2)->reset();

    StringC password(StringC("unset", StringC::CC_ASCII));
    const StringC stored(text.data(), text.size(), StringC::CC_LATIN1);
    if (succeeded(SXStoredPasswordC::Decrypt(stored, &password))) {
        check(!password.isEmpty() || stored.isEmpty());
        for (size_t i = 0; i < password.length(); ++i) {
            const UCS4T c = password[static_cast<long>(i)];
            check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F));
        }
    } else {
        check(password.isEmpty());
    }
    getErrBuf(2)->reset();
    return 0;
}
