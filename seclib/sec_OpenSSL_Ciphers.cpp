// The four library ciphers of the password forms.
#include "seclib/sec_CryptDeriveKey_3DES_SHA1C.h"
#include "seclib/sec_OpenSSL_AlgorithmC.h"
#include "seclib/sec_Trace.h"

namespace {

// The generator a 3DES cipher derives its key with.
sec_KeyGeneratorC* desEde3Generator(sec_KeyGeneratorC* generator, BooleanT compatible) {
    return compatible ? new sec_CryptDeriveKey_3DES_SHA1C(generator) : generator;
}

}  // namespace

sec_OpenSSL_Aes256C::sec_OpenSSL_Aes256C(sec_KeyGeneratorC* generator)
    : sec_OpenSSL_AlgorithmC(generator, c_secAes256Cbc, 0) {
    g_secTrcAlgorithm("AES-256-CBC algorithm created", ArgListC());
}

sec_OpenSSL_Aes128C::sec_OpenSSL_Aes128C(sec_KeyGeneratorC* generator)
    : sec_OpenSSL_AlgorithmC(generator, c_secAes128Cbc, 0) {
    g_secTrcAlgorithm("AES-128-CBC algorithm created", ArgListC());
}

sec_OpenSSL_3DesC::sec_OpenSSL_3DesC(sec_KeyGeneratorC* generator, BooleanT compatible)
    : sec_OpenSSL_AlgorithmC(desEde3Generator(generator, compatible), c_secDesEde3Cbc, 0) {
    g_secTrcAlgorithm("3DES-EDE-CBC algorithm created, Windows 2000 compatible = %d",
                      ArgListC(static_cast<int>(compatible != 0)));
}

sec_OpenSSL_DesC::sec_OpenSSL_DesC(sec_KeyGeneratorC* generator)
    : sec_OpenSSL_AlgorithmC(generator, c_secDesEcb, 1) {
    g_secTrcAlgorithm("DES-ECB algorithm created", ArgListC());
}
