// What MD5 digests are checked against: RFC 1321's test suite and OpenSSL's
// digest (the tests link OpenSSL::Crypto).
#pragma once

#include <openssl/evp.h>

#include <string>

namespace cmntest {

struct Rfc1321CaseT {
    const char* m_message;
    const char* m_hex;
};

inline constexpr Rfc1321CaseT c_rfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// The digest as OpenSSL computes it.
inline std::string md5ReferenceBinary(const std::string& message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(message.data(), message.size(), out, &size, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char*>(out), size);
}

inline std::string md5ReferenceHex(const std::string& message) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : md5ReferenceBinary(message)) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

}  // namespace cmntest
