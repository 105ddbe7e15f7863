// test-unit: alone (file-local names shared with other tests)
// ECB encryption with optional padding against FIPS-197 appendix C and the
// openssl tool, and its argument checks.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "seclib/plusaes.h"
#include "seclib/tests/SecTestSupport.h"

namespace {

using sectest::hex;
using sectest::unhex;

const unsigned char* u8(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* u8(std::string& s) { return reinterpret_cast<unsigned char*>(&s[0]); }

std::string encrypt(const std::string& data, const std::string& key, bool pads,
                    plusaes::Error expected = plusaes::kErrorOk) {
    std::string out(pads ? plusaes::get_padded_encrypted_size(data.size()) : data.size(), '\0');
    EXPECT_EQ(expected, plusaes::encrypt_ecb(u8(data), data.size(), u8(key), key.size(), u8(out),
                                             out.size(), pads));
    return out;
}

TEST(PlusAesTest, FipsAppendixCVectors) {
    const std::string plain = unhex("00112233445566778899aabbccddeeff");
    const struct {
        const char* key;
        const char* cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.cipher, hex(encrypt(plain, unhex(c.key), false)));
}

TEST(PlusAesTest, ArgumentChecksInOrderAndNothingWritten) {
    const struct {
        unsigned long data, key, out;
        bool pads;
        plusaes::Error error;
    } cases[] = {
        {32, 32, 32, false, plusaes::kErrorOk},
        {17, 20, 32, false, plusaes::kErrorInvalidDataSize},  // before the key check
        {16, 20, 32, false, plusaes::kErrorInvalidKeySize},
        {16, 32, 31, true, plusaes::kErrorInvalidBufferSize},
        {16, 32, 32, true, plusaes::kErrorOk},
        {32, 32, 31, false, plusaes::kErrorInvalidBufferSize},
        {0, 16, 16, true, plusaes::kErrorOk},
        {15, 24, 16, true, plusaes::kErrorOk},
    };
    for (const auto& c : cases) {
        const std::string data(c.data, 'd'), key(c.key, 'k');
        std::string out(c.out + 8, '\xAA');
        EXPECT_EQ(c.error,
                  plusaes::encrypt_ecb(u8(data), c.data, u8(key), c.key, u8(out), c.out, c.pads))
            << c.data << "/" << c.key << "/" << c.out;
        const size_t written = c.error != plusaes::kErrorOk ? 0
                               : c.pads ? plusaes::get_padded_encrypted_size(c.data)
                                        : c.data;
        EXPECT_EQ(std::string(out.size() - written, '\xAA'), out.substr(written)) << c.data;
    }
}

TEST(PlusAesTest, SizesAndRoundCounts) {
    EXPECT_EQ(16u, plusaes::get_padded_encrypted_size(0));
    EXPECT_EQ(32u, plusaes::get_padded_encrypted_size(16));
    EXPECT_EQ(32u, plusaes::get_padded_encrypted_size(31));
    EXPECT_EQ(10, plusaes::detail::get_round_count(16));
    EXPECT_EQ(12, plusaes::detail::get_round_count(24));
    EXPECT_EQ(14, plusaes::detail::get_round_count(32));
    EXPECT_EQ(0, plusaes::detail::get_round_count(20));
    EXPECT_TRUE(plusaes::detail::expand_key(u8(std::string(20, 'k')), 20).empty());
    EXPECT_EQ(15u, plusaes::detail::expand_key(u8(std::string(32, 'k')), 32).size());
}

// 16 bytes with padding: the second block enciphers sixteen bytes of 16.
TEST(PlusAesTest, PaddingOfAWholeBlock) {
    const std::string key(32, 'k'), data(16, 'd');
    const std::string padded = encrypt(data, key, true);
    ASSERT_EQ(32u, padded.size());
    EXPECT_EQ(hex(encrypt(data + std::string(16, '\x10'), key, false)), hex(padded));
}

// Random keys of each size and data of random lengths, with and without
// padding, against `openssl enc -aes-N-ecb` (which pads with PKCS#7).
TEST(PlusAesTest, AgreesWithTheTool) {
    std::mt19937 rng(27);
    auto bytes = [&rng](size_t n) { return sectest::randomBytes(rng, n); };
    for (int bits : {128, 192, 256}) {
        for (size_t length : {0u, 1u, 15u, 16u, 31u, 32u, 100u, 4096u}) {
            const std::string key = bytes(bits / 8), data = bytes(length);
            const std::string cipher = "-aes-" + std::to_string(bits) + "-ecb";
            EXPECT_EQ(hex(sectest::openssl({"enc", cipher, "-K", hex(key)}, data)),
                      hex(encrypt(data, key, true)))
                << bits << "/" << length;
            if (length % 16 == 0) {
                EXPECT_EQ(hex(sectest::openssl({"enc", cipher, "-nopad", "-K", hex(key)}, data)),
                          hex(encrypt(data, key, false)))
                    << bits << "/" << length;
            }
        }
    }
}

}  // namespace
