// Credential file records as their producer writes them: each text in a
// 64-byte block, AES-256-CBC through the openssl tool.
#pragma once

#include <cstdint>
#include <string>

#include "seclib/sec_Defaults.h"
#include "seclib/tests/SecTestSupport.h"

namespace upltest {

inline std::string credFileIv() {
    uint8_t iv[c_credFileIvSize];
    sec_CredFileIv(iv);
    return std::string(reinterpret_cast<char*>(iv), sizeof iv);
}

// One 64-byte block of text under keyText.
inline std::string block(const std::string& text, const std::string& keyText) {
    std::string plain = text;
    plain.resize(64, '\0');
    std::string key = keyText.substr(0, 32);
    key.resize(32, '\0');
    return sectest::openssl(
        {"enc", "-aes-256-cbc", "-nopad", "-K", sectest::hex(key), "-iv", sectest::hex(credFileIv())}, plain);
}

inline std::string record(const std::string& user, const std::string& password, const std::string& keyText) {
    return block(user, keyText) + block(password, keyText);
}

}  // namespace upltest
