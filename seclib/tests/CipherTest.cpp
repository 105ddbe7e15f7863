// The ciphers: DES over the core, the library ciphers, Base64 and plain
// text; their lengths, key checks, failure reports and wiping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "seclib/sec_DesC.h"
#include "seclib/sec_Errors.h"
#include "seclib/sec_OpenSSL_AlgorithmC.h"
#include "seclib/sec_TextAlgorithms.h"
#include "seclib/tests/SecTestSupport.h"

namespace {

using sectest::hex;
using sectest::unhex;
using testsupport::recordedCodes;

// A generator of fixed bytes.
class FixedKeyGenC : public sec_KeyGeneratorC {
public:
    explicit FixedKeyGenC(const std::string& bytes) : m_bytes(bytes) {}
    // Each call makes a new key, because whoever asks for a key deletes it. Empty m_bytes still
    // give a key object, not null.
    sec_KeyC* GetKey() override { return new sec_KeyC(m_bytes.data(), m_bytes.size()); }
    std::string m_bytes;
};

// A null stream becomes the text <null>, so a refused operation can be compared with EXPECT_EQ
// just like a result.
std::string bytesOf(const sec_DataStreamC* s) {
    return s == nullptr ? "<null>"
                        : std::string(reinterpret_cast<const char*>(s->GetData()), s->GetSize());
}

// The stream holds exactly data.size() bytes, with no terminator added. The result belongs to this
// function, and deleting a null one does nothing, so failures need no branch.
std::string encrypt(sec_EncryptionAlgorithmC& cipher, const std::string& data) {
    sec_DataStreamC in(data.data(), data.size());
    sec_DataStreamC* out = cipher.Encrypt(&in);
    std::string bytes = bytesOf(out);
    delete out;
    return bytes;
}

std::string decrypt(sec_EncryptionAlgorithmC& cipher, const std::string& data) {
    sec_DataStreamC in(data.data(), data.size());
    sec_DataStreamC* out = cipher.Decrypt(&in);
    std::string bytes = bytesOf(out);
    delete out;
    return bytes;
}

// Tests reach the error buffer through buf(); the recorded codes tell a quiet null from a reported
// failure.
class CipherTest : public testsupport::ErrBufFixture {};

// Odd parity in each byte, and neither weak nor semi-weak, so the key check accepts it.
const std::string c_desKey = unhex("0123456789abcdef");

// Lengths round up to whole blocks with zeros; the tool agrees.
TEST_F(CipherTest, DesLengthsAndZeroFill) {
    sec_DesC des(new FixedKeyGenC(c_desKey));
    EXPECT_EQ(des.IsSupported(), 1);
    struct CaseT {
        size_t m_in, m_out;
    };
    // Zero filling adds nothing to data that is already whole, so 0 stays 0 and 8 stays 8; 9 bytes
    // need seven zeros to reach 16.
    for (CaseT c : {CaseT{0, 0}, CaseT{8, 8}, CaseT{9, 16}, CaseT{7, 8}}) {
        const std::string plain(c.m_in, 'p');
        const std::string cipher = encrypt(des, plain);
        ASSERT_EQ(c.m_out, cipher.size()) << c.m_in;
        std::string filled = plain + std::string(c.m_out - c.m_in, '\0');
        // OpenSSL 3 keeps single DES in its legacy provider, and naming one provider stops the
        // default from loading by itself, so both are named. With -nopad the tool takes the
        // zero-filled blocks as they are.
        EXPECT_EQ(hex(sectest::openssl({"enc", "-des-ecb", "-nopad", "-provider", "legacy",
                                        "-provider", "default", "-K", hex(c_desKey)},
                                       filled)),
                  hex(cipher));
        // The filling is not removed: the original length is not stored, so the zeros come back
        // with the text.
        EXPECT_EQ(hex(filled), hex(decrypt(des, cipher)));
    }
    // Nine bytes are not whole blocks, so decryption gives null; the next check shows that this
    // refusal records no error.
    EXPECT_EQ("<null>", decrypt(des, "123456789"));
    EXPECT_TRUE(recordedCodes().empty());
}

// Weak, semi-weak, short and missing keys fail the operation with
// 0xE1B00004 naming DES; the data is never transformed under them.
TEST_F(CipherTest, DesRefusesWeakAndShortKeys) {
    // One weak key, three semi-weak ones, a key of seven bytes and an empty one. Semi-weak keys
    // come in pairs in which encrypting with one undoes the other.
    const std::string keys[] = {unhex("0101010101010101"), unhex("fe01fe01fe01fe01"),
                                unhex("1fe01fe00ef10ef1"), unhex("e0fee0fef1fef1fe"),
                                unhex("01010101010101"), ""};
    for (const std::string& key : keys) {
        // Emptied for each key, so the two records expected below come from this key's one Encrypt
        // and one Decrypt.
        buf()->reset();
        sec_DesC des(new FixedKeyGenC(key));
        EXPECT_EQ("<null>", encrypt(des, "12345678")) << hex(key);
        EXPECT_EQ("<null>", decrypt(des, "12345678")) << hex(key);
        EXPECT_EQ((std::vector<ErrorT>{c_errSecCryptoCall, c_errSecCryptoCall}), recordedCodes());
        EXPECT_EQ("Crypto library function DES failed", testsupport::lastText());
    }
    sec_DesC none(nullptr);
    EXPECT_EQ("<null>", encrypt(none, "12345678"));
    // The counterpart of the refusals: CheckKey answers 1 for a key that may be used.
    sec_KeyC good(c_desKey.data(), 8);
    EXPECT_EQ(1, sec_DesC::CheckKey(&good));
}

// AES-256 with PKCS #7: 16 bytes give 32, 15 give 16; key and IV from the
// material; the tool decrypts what it writes.
TEST_F(CipherTest, Aes256PaddingAndKeyMaterial) {
    // The first 32 bytes are the key and the last 16 the IV. Different letters make a wrong split
    // visible when the tool decrypts with the two parts.
    const std::string material = std::string(32, 'k') + std::string(16, 'i');
    sec_OpenSSL_Aes256C aes(new FixedKeyGenC(material));
    ASSERT_TRUE(aes.IsSupported());
    for (size_t n : {15u, 16u, 0u, 33u}) {
        const std::string plain(n, 'x');
        const std::string cipher = encrypt(aes, plain);
        // PKCS #7 adds 1 to 16 bytes, hence the extra block after the division: empty data gives 0
        // / 16 + 1 = 1 block, and 33 bytes give 3 blocks, 48 bytes.
        EXPECT_EQ((n / 16 + 1) * 16, cipher.size()) << n;
        EXPECT_EQ(hex(sectest::openssl({"enc", "-d", "-aes-256-cbc", "-K", hex(material.substr(0, 32)),
                                        "-iv", hex(material.substr(32))},
                                       cipher)),
                  hex(plain));
        EXPECT_EQ(plain, decrypt(aes, cipher));
    }
    // Material without room for an IV: the IV is zero.
    sec_OpenSSL_Aes128C aes128(new FixedKeyGenC(std::string(16, 'k')));
    ASSERT_TRUE(aes128.IsSupported());
    // The tool reads the IV as hex, so 32 digits '0' stand for 16 zero bytes.
    EXPECT_EQ(hex(sectest::openssl({"enc", "-aes-128-cbc", "-K", hex(std::string(16, 'k')), "-iv",
                                    std::string(32, '0')},
                                   "abc")),
              hex(encrypt(aes128, "abc")));
    // Material shorter than the key: unsupported, nothing read past it.
    sec_OpenSSL_Aes256C shortKey(new FixedKeyGenC(std::string(31, 'k')));
    EXPECT_FALSE(shortKey.IsSupported());
    sec_OpenSSL_Aes256C noKey(nullptr);
    EXPECT_FALSE(noKey.IsSupported());
}

// 3DES and library DES-ECB against the tool; DES-ECB fills with zeros.
TEST_F(CipherTest, LibraryDesForms) {
    // Three different 8-byte parts; with equal parts 3DES would collapse into single DES and the
    // test would show less.
    const std::string key24 = unhex("0123456789abcdeffedcba987654321089abcdef01234567");
    sec_OpenSSL_3DesC tdes(new FixedKeyGenC(key24), 0);
    ASSERT_TRUE(tdes.IsSupported());
    // The eight bytes of "password" fill one block, so the tool's default padding adds a second.
    // Equal output shows that this form pads too and starts from a zero IV.
    EXPECT_EQ(hex(sectest::openssl({"enc", "-des-ede3-cbc", "-K", hex(key24), "-iv",
                                    "0000000000000000"},
                                   "password")),
              hex(encrypt(tdes, "password")));
    sec_OpenSSL_DesC des(new FixedKeyGenC(c_desKey));
    ASSERT_TRUE(des.IsSupported());
    const std::string cipher = encrypt(des, "123456789");
    EXPECT_EQ(hex(sectest::openssl({"enc", "-des-ecb", "-nopad", "-provider", "legacy",
                                    "-provider", "default", "-K", hex(c_desKey)},
                                   std::string("123456789") + std::string(7, '\0'))),
              hex(cipher));
    // Sixteen bytes, not nine: the filling zeros stay, as in sec_DesC.
    EXPECT_EQ(16u, decrypt(des, cipher).size());
    EXPECT_TRUE(recordedCodes().empty());
}

// A wrong key fails the final step: one 0xE1B00006 per library error, then
// 0xE1B00004 naming EVP_DecryptFinal.
TEST_F(CipherTest, WrongKeyFailsTheFinalStep) {
    const std::string key24 = unhex("0123456789abcdeffedcba987654321089abcdef01234567");
    sec_OpenSSL_3DesC right(new FixedKeyGenC(key24), 0);
    const std::string cipher = encrypt(right, "a password");
    // This key has the right length, so only the padding check at the end can notice it. Garbage
    // can end in valid padding by chance, but key and text are fixed, so the outcome is the same
    // on each run.
    sec_OpenSSL_3DesC wrong(new FixedKeyGenC(std::string(24, '\x45')), 0);
    EXPECT_EQ("<null>", decrypt(wrong, cipher));
    std::vector<ErrorT> codes = recordedCodes();
    // At least one library record and the closing one. The exact number is left open, since the
    // library may queue several errors.
    ASSERT_GE(codes.size(), 2u);
    for (size_t i = 0; i + 1 < codes.size(); ++i) EXPECT_EQ(c_errSecOpenSSL, codes[i]);
    EXPECT_EQ(c_errSecCryptoCall, codes.back());
    EXPECT_EQ("Crypto library function EVP_DecryptFinal failed", testsupport::lastText());
    const std::string first = testsupport::str(buf()->get(0)->message());
    EXPECT_NE(std::string::npos, first.find("OpenSSL error ")) << first;
    EXPECT_NE(std::string::npos, first.find("bad decrypt")) << first;
}

// RFC 4648 section 10; the text keeps its terminator and has 4 * ((n+2)/3)
// characters.
TEST_F(CipherTest, Base64Vectors) {
    const char* const vectors[][2] = {{"", ""},         {"f", "Zg=="},       {"fo", "Zm8="},
                                      {"foo", "Zm9v"},  {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                      {"foobar", "Zm9vYmFy"}};
    sec_Base64C b64;
    for (const auto& v : vectors) {
        const std::string plain = v[0];
        const std::string text = encrypt(b64, plain);
        // Appending '\0' as a character adds a real zero byte, so the comparison covers the
        // terminator too.
        EXPECT_EQ(std::string(v[1]) + '\0', text);
        // For "fooba", (5 + 2) / 3 = 2 groups give 8 characters, and the terminator makes 9.
        EXPECT_EQ(4 * ((plain.size() + 2) / 3) + 1, text.size());
        EXPECT_EQ(plain, decrypt(b64, text));
        EXPECT_EQ(plain, decrypt(b64, std::string(v[1])));  // no terminator
    }
    // The count 12 is 4 characters, the zero byte and 7 more; without it the string would end at
    // the zero and the cut-off would go untested.
    EXPECT_EQ("foo", decrypt(b64, std::string("Zm9v\0garbage", 12)));
    sec_PlainTextC plain;
    EXPECT_EQ(std::string("a\0b", 3), encrypt(plain, std::string("a\0b", 3)));
    EXPECT_EQ("xyz", decrypt(plain, "xyz"));
}

// Every buffer the ciphers give back is zero by then.
TEST_F(CipherTest, CiphersWipeWhatTheyFree) {
    // Created before the ciphers and alive after the inner block, so the buffers freed by their
    // destructors are recorded as well.
    sectest::ReleaseRecorderC recorder;
    {
        sec_DesC des(new FixedKeyGenC(c_desKey));
        decrypt(des, encrypt(des, "a secret password"));
        sec_OpenSSL_Aes256C aes(new FixedKeyGenC(std::string(48, 'm')));
        decrypt(aes, encrypt(aes, "a secret password"));
        sec_OpenSSL_3DesC tdes(new FixedKeyGenC(std::string(20, 'm')), 1);
        decrypt(tdes, encrypt(tdes, "a secret password"));
    }
    // Only a lower bound, but needed: without it, dirty() would also be 0 if nothing had been
    // recorded.
    EXPECT_GT(recorder.released(), 10);
    EXPECT_EQ(0, recorder.dirty());
}

}  // namespace
