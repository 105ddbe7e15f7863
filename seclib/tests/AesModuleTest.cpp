// The aes module against FIPS-197 and SP 800-38A, and against the openssl
// tool on random buffers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "seclib/aes.h"
#include "seclib/tests/SecTestSupport.h"

namespace {

using sectest::hex;
using sectest::unhex;

const uint8_t* u8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
uint8_t* u8(std::string& s) { return reinterpret_cast<uint8_t*>(&s[0]); }

const std::string c_fipsKey = unhex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

TEST(AesModuleTest, FipsAppendixC3SingleBlock) {
    const std::string plain = unhex("00112233445566778899aabbccddeeff");
    std::string out(16, '\0');
    AES_ECB_encrypt(u8(plain), u8(c_fipsKey), u8(out), 16);
    EXPECT_EQ("8ea2b7ca516745bfeafc49904b496089", hex(out));
    std::string back(16, '\0');
    AES_ECB_decrypt(u8(out), u8(c_fipsKey), u8(back), 16);
    EXPECT_EQ(hex(plain), hex(back));
}

// SP 800-38A F.2.5 and F.2.6 (CBC-AES256).
const std::string c_cbcKey = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::string c_cbcIv = unhex("000102030405060708090a0b0c0d0e0f");
const std::string c_cbcPlain = unhex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::string c_cbcCipher =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

TEST(AesModuleTest, Sp80038aCbcVectors) {
    std::string input = c_cbcPlain;
    std::string out(64, '\0');
    AES_CBC_encrypt_buffer(u8(out), u8(input), 64, u8(c_cbcKey), u8(c_cbcIv));
    EXPECT_EQ(c_cbcCipher, hex(out));
    std::string cipher = unhex(c_cbcCipher);
    std::string plain(64, '\0');
    AES_CBC_decrypt_buffer(u8(plain), u8(cipher), 64, u8(c_cbcKey), u8(c_cbcIv));
    EXPECT_EQ(hex(c_cbcPlain), hex(plain));
}

// A null key and iv continue the previous call's chain.
TEST(AesModuleTest, NullKeyAndIvContinueTheChain) {
    std::string cipher = unhex(c_cbcCipher);
    std::string plain(64, '\0');
    AES_CBC_decrypt_buffer(u8(plain), u8(cipher), 32, u8(c_cbcKey), u8(c_cbcIv));
    AES_CBC_decrypt_buffer(u8(plain) + 32, u8(cipher) + 32, 32, nullptr, nullptr);
    EXPECT_EQ(hex(c_cbcPlain), hex(plain));
}

// Whole blocks only: the bytes of a final partial block are neither read
// nor written (the sanitizer sees the buffers end there).
TEST(AesModuleTest, PartialBlockIsLeftAlone) {
    std::string cipher = unhex(c_cbcCipher).substr(0, 20);
    std::string plain(20, 'x');
    AES_CBC_decrypt_buffer(u8(plain), u8(cipher), 20, u8(c_cbcKey), u8(c_cbcIv));
    EXPECT_EQ(hex(c_cbcPlain.substr(0, 16)), hex(plain.substr(0, 16)));
    EXPECT_EQ("xxxx", plain.substr(16));
}

// Random keys, IVs and lengths from 16 to 4096 bytes: decryption inverts
// encryption, and the tool agrees with both.
TEST(AesModuleTest, CbcAgreesWithTheTool) {
    std::mt19937 rng(41);
    auto bytes = [&rng](size_t n) { return sectest::randomBytes(rng, n); };
    for (size_t length : {16u, 32u, 48u, 64u, 1024u, 4096u}) {
        const std::string key = bytes(32), iv = bytes(16), plain = bytes(length);
        std::string input = plain;
        std::string cipher(length, '\0');
        AES_CBC_encrypt_buffer(u8(cipher), u8(input), static_cast<uint32_t>(length), u8(key),
                               u8(iv));
        EXPECT_EQ(hex(sectest::openssl({"enc", "-aes-256-cbc", "-nopad", "-K", hex(key), "-iv",
                                        hex(iv)},
                                       plain)),
                  hex(cipher))
            << length;
        std::string back(length, '\0');
        AES_CBC_decrypt_buffer(u8(back), u8(cipher), static_cast<uint32_t>(length), u8(key),
                               u8(iv));
        EXPECT_EQ(hex(plain), hex(back)) << length;
    }
}

}  // namespace
