// Key material: the containers, the generator stack, the legacy fold and
// export reduction, PBKDF2 and the CryptDeriveKey derivation, each against
// a reference (the Python oracle, the openssl tool, the RFC vectors).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/containr/RefM.h"
#include "seclib/sec_CryptDeriveKey_3DES_SHA1C.h"
#include "seclib/sec_DataStreamC.h"
#include "seclib/sec_Defaults.h"
#include "seclib/sec_LegacyKeyGenerators.h"
#include "seclib/sec_OpenSSL.h"
#include "seclib/sec_PBKDF2KeyGenerators.h"
#include "seclib/sec_Settings.h"
#include "seclib/tests/SecTestSupport.h"

namespace {

using sectest::hex;
using sectest::unhex;

// The bytes a fixed-material generator hands out.
std::string s_material;
// The array passes to sec_FunctionKeyGenC, which wipes and frees it, so it must come from new[].
// Empty material still allocates one byte: the pointer is then not null, and an empty passphrase
// stays distinct from a missing one.
unsigned char* material(size_t& size) {
    size = s_material.size();
    unsigned char* out = new unsigned char[size > 0 ? size : 1];
    std::memcpy(out, s_material.data(), size);
    return out;
}

// Takes over a generator fresh from new: hold drops its reference on return, so a test can build a
// whole stack inline. The key is a separate object and is deleted here; a null key becomes the
// text <null>.
std::string keyOf(sec_KeyGeneratorC* generator) {
    RefM<sec_KeyGeneratorC> hold(generator);
    sec_KeyC* key = generator->GetKey();
    if (key == nullptr) return "<null>";
    std::string bytes(reinterpret_cast<char*>(key->GetRawKey()), key->GetSize());
    delete key;
    return bytes;
}

TEST(KeyGeneratorTest, DataStreamCarriesTheTerminator) {
    sec_DataStreamC abc("abc");
    // The text constructor counts the terminator: three letters and a zero byte make 4.
    EXPECT_EQ(4u, abc.GetSize());
    char* text = abc.ToString();
    EXPECT_STREQ("abc", text);
    delete[] text;
    // The cast selects the text constructor, where a null text gives just the zero byte. The form
    // with a size, used below, takes raw bytes and adds no terminator.
    sec_DataStreamC none(static_cast<const char*>(nullptr));
    EXPECT_EQ(1u, none.GetSize());
    EXPECT_EQ(0, none.GetData()[0]);
    sec_DataStreamC empty(nullptr, 0);
    EXPECT_EQ(0u, empty.GetSize());
    sec_DataStreamC copy(abc);
    // Comparing four bytes includes the terminator, so the copy must carry it too.
    EXPECT_EQ(0, std::memcmp(copy.GetData(), "abc", 4));
}

// Keys, streams and the function generator's array are all zero when they
// are given back.
TEST(KeyGeneratorTest, ContainersWipeBeforeFreeing) {
    sectest::ReleaseRecorderC recorder;
    s_material = "secret material";
    {
        sec_DataStreamC stream("password");
        sec_KeyC key("key bytes", 9);
        sec_KeyC copy(key);
        // keyOf deletes the key it read before returning, so that release and the one of the
        // function's array fall inside the count.
        EXPECT_EQ("secret material", keyOf(new sec_FunctionKeyGenC(&material)));
    }
    EXPECT_EQ(5, recorder.released());  // stream, two keys, the array, the key read
    EXPECT_EQ(0, recorder.dirty());
}

TEST(KeyGeneratorTest, StackPlumbing) {
    // Each of these four answers null, not an empty key: the random generator, and the three
    // others when built over null.
    EXPECT_EQ("<null>", keyOf(new sec_RandomKeyGeneratorC(8)));
    EXPECT_EQ("<null>", keyOf(new sec_KeyGeneratorDecoratorC(nullptr)));
    EXPECT_EQ("<null>", keyOf(new sec_FunctionKeyGenC(nullptr)));
    EXPECT_EQ("<null>", keyOf(new sec_OldStringKeyGeneratorC(nullptr)));
    s_material = "inner";
    // The plain decorator adds no step of its own, so the inner key must come through unchanged.
    EXPECT_EQ("inner", keyOf(new sec_KeyGeneratorDecoratorC(new sec_FunctionKeyGenC(&material))));
}

// The fold and the reduction against the oracle, for the edge lengths.
TEST(KeyGeneratorTest, LegacyFoldAndExportReduction) {
    const std::string passphrase = c_sDefaultPassphrase;
    // One byte more than five groups of eight; the 40-byte case and the check of the last byte
    // below rely on this length.
    ASSERT_EQ(41u, passphrase.size());
    // The lengths are 41, 40, 5, 0, 80, 8 and 9 bytes: below, at and just past one group of eight,
    // and longer with and without a remainder.
    const std::string cases[] = {passphrase, passphrase.substr(0, 40), "short", "",
                                 std::string(80, '\xff'), "exactly8", "nine char"};
    for (const std::string& c : cases) {
        // The generators read s_material only when GetKey runs, so it must be set before each
        // keyOf and stay unchanged through both stacks.
        s_material = c;
        const std::string folded =
            keyOf(new sec_OldStringKeyGeneratorC(new sec_FunctionKeyGenC(&material)));
        EXPECT_EQ(hex(sectest::oracle("fold", c)), hex(folded)) << c;
        const std::string reduced = keyOf(new sec_ExportKeyGeneratorC(
            new sec_OldStringKeyGeneratorC(new sec_FunctionKeyGenC(&material))));
        // The oracle starts from the folded bytes, so the reduction is checked apart from the
        // fold.
        EXPECT_EQ(hex(sectest::oracle("export", folded)), hex(reduced)) << c;
        EXPECT_EQ(folded.substr(0, 5), reduced.substr(0, 5));
        // The lowest bit of a DES key byte is parity. Five whole bytes therefore leave 35 key
        // bits, and the low six bits of byte 5 leave five more: 40 in all.
        EXPECT_EQ(folded[5] & 0x3F, reduced[5]);
        EXPECT_EQ(0, reduced[6] | reduced[7]);
    }
    // The 41st byte plays no part; fewer than 8 bytes fold to zeros.
    s_material = passphrase.substr(0, 40) + "#";
    // Only the 41st byte differs between this passphrase and the one folded next, so equal keys
    // show that it is ignored.
    const std::string other = keyOf(new sec_OldStringKeyGeneratorC(new sec_FunctionKeyGenC(&material)));
    s_material = passphrase;
    EXPECT_EQ(other, keyOf(new sec_OldStringKeyGeneratorC(new sec_FunctionKeyGenC(&material))));
    s_material = "1234567";
    EXPECT_EQ(std::string(8, '\0'),
              keyOf(new sec_OldStringKeyGeneratorC(new sec_FunctionKeyGenC(&material))));
}

// The call table's PBKDF2 against RFC 6070 and RFC 7914 section 11.
TEST(KeyGeneratorTest, Pbkdf2ThroughTheCallTable) {
    struct CaseT {
        bool m_sha256;
        const char* m_password;
        const char* m_salt;
        int m_iterations;
        const char* m_expected;
    };
    const CaseT cases[] = {
        {false, "password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {false, "password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {false, "password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {true, "passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    OpenSSLProxyI* ssl = sec_OpenSSLProxy();
    for (const CaseT& c : cases) {
        // Two hex digits make a byte: 40 digits ask for 20 bytes, one SHA-1 output, while 128
        // digits ask for 64, so the SHA-256 case has to join two output blocks.
        const size_t length = std::strlen(c.m_expected) / 2;
        std::string out(length, '\0');
        ASSERT_EQ(1, ssl->PKCS5_PBKDF2_HMAC(c.m_password, static_cast<int>(std::strlen(c.m_password)),
                                            reinterpret_cast<const unsigned char*>(c.m_salt),
                                            static_cast<int>(std::strlen(c.m_salt)), c.m_iterations,
                                            c.m_sha256 ? ssl->EVP_sha256() : ssl->EVP_sha1(),
                                            static_cast<int>(length),
                                            reinterpret_cast<unsigned char*>(&out[0])));
        EXPECT_EQ(c.m_expected, hex(out));
    }
}

// The generators against `openssl kdf` with their digest, iterations and
// the salt setting, default and changed.
TEST(KeyGeneratorTest, Pbkdf2GeneratorsAgreeWithTheTool) {
    s_material = c_sDefaultPassphrase;
    for (uint8_t salt : {c_defaultPbkdf2Salt, static_cast<uint8_t>(0x00)}) {
        sec_SetPbkdf2Salt(salt);
        // Built from a count and a character, so a salt of zero is still a one-byte string and not
        // an empty one.
        const std::string saltText(1, static_cast<char>(salt));
        // The 32 bytes cover the key and IV of AES-128, 16 each; the 48 below cover a 32-byte key
        // and a 16-byte IV for AES-256.
        EXPECT_EQ(hex(sectest::opensslPbkdf2("SHA1", s_material, saltText, 2048, 32)),
                  hex(keyOf(new sec_PBKDF2_HMAC_SHA1_KeyGeneratorC(
                      new sec_FunctionKeyGenC(&material), 32))));
        EXPECT_EQ(hex(sectest::opensslPbkdf2("SHA256", s_material, saltText, 1000, 48)),
                  hex(keyOf(new sec_PBKDF2_HMAC_SHA256_KeyGeneratorC(
                      new sec_FunctionKeyGenC(&material), 48))));
    }
    // The salt is shared by the whole process, so the default is put back for the tests that run
    // after this one.
    sec_SetPbkdf2Salt(c_defaultPbkdf2Salt);
    // A missing source and a requested length of zero both give null.
    EXPECT_EQ("<null>", keyOf(new sec_PBKDF2_HMAC_SHA1_KeyGeneratorC(nullptr, 32)));
    EXPECT_EQ("<null>", keyOf(new sec_PBKDF2_HMAC_SHA256_KeyGeneratorC(
                            new sec_FunctionKeyGenC(&material), 0)));
}

// CryptDeriveKey against the oracle's hashlib steps; every byte has odd
// parity.
TEST(KeyGeneratorTest, CryptDeriveKey3Des) {
    // The 200 bytes exceed SHA-1's 64-byte block, and the empty passphrase must still give a full
    // key.
    const std::string cases[] = {c_sDefaultPassphrase, "", "a", std::string(200, 'z')};
    for (const std::string& c : cases) {
        s_material = c;
        const std::string key =
            keyOf(new sec_CryptDeriveKey_3DES_SHA1C(new sec_FunctionKeyGenC(&material)));
        // A 3DES key is three DES keys of eight bytes. One SHA-1 digest has only 20 bytes, so a
        // single digest cannot fill it.
        ASSERT_EQ(24u, key.size()) << c;
        EXPECT_EQ(hex(sectest::oracle("cryptderivekey", c)), hex(key)) << c;
        for (unsigned char b : key) EXPECT_EQ(1, __builtin_popcount(b) % 2) << c;
    }
}

}  // namespace
