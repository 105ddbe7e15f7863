// Stored passwords in all five forms, made and read by the openssl tool
// (keys from `openssl kdf` and the Python oracle), read and written by
// SXEncryptionC.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "enclib/SXEncryptionC.h"
#include "seclib/sec_Defaults.h"
#include "seclib/sec_Errors.h"
#include "seclib/sec_Settings.h"
#include "seclib/tests/SecTestSupport.h"

namespace {

using sectest::hex;
using sectest::openssl;
using sectest::unhex;
using testsupport::recordedCodes;
using testsupport::s;
using testsupport::str;

// Single DES sits in OpenSSL's legacy provider. Naming a provider keeps the default one from
// loading by itself, so both are listed.
const std::string c_legacyProvider[] = {"-provider", "legacy", "-provider", "default"};

// -A keeps the output on one line; without it the tool breaks long text, and the newlines would
// become part of the stored value.
std::string base64(const std::string& bytes) {
    std::string text = openssl({"base64", "-A"}, bytes);
    return text;
}

std::string unbase64(const std::string& text) { return openssl({"base64", "-d", "-A"}, text); }

// Takes the data by value because encryption grows it to whole blocks first. With -nopad the tool
// adds and strips nothing, so any zeros stay in the data.
std::string desEcb(const std::string& key, std::string data, bool decrypt = false) {
    // Rounds up to a multiple of 8 with zero bytes: "x" and its terminator are 2 bytes, (2 + 7) /
    // 8 * 8 = 8. Eight bytes stay eight, so no extra block appears.
    if (!decrypt) data.resize((data.size() + 7) / 8 * 8, '\0');
    std::vector<std::string> args = {"enc", "-des-ecb", "-nopad", "-K", hex(key)};
    if (decrypt) args.insert(args.begin() + 1, "-d");
    args.insert(args.end(), std::begin(c_legacyProvider), std::end(c_legacyProvider));
    return openssl(args, data);
}

// The keys of every form for one passphrase, from the tool and the oracle.
struct FormKeysT {
    // The AES members hold the key followed by the IV: 16 + 16 bytes in m_aes128 and 32 + 16 in
    // m_aes256. The DES members hold a key alone.
    std::string m_fold, m_export, m_3des, m_aes128, m_aes256;
};

// Keeps the keys of each passphrase in a static map, so the external programs run once per
// passphrase. The reference returned stays good while further passphrases are added, because a
// std::map does not move its elements on insertion.
const FormKeysT& formKeys(const std::string& passphrase) {
    static std::map<std::string, FormKeysT> s_keys;
    auto found = s_keys.find(passphrase);
    if (found != s_keys.end()) return found->second;
    const std::string salt(1, static_cast<char>(c_defaultPbkdf2Salt));
    FormKeysT k;
    k.m_fold = sectest::oracle("fold", passphrase);
    // Derived from the folded key and not from the passphrase, so m_fold has to be filled first.
    k.m_export = sectest::oracle("export", k.m_fold);
    k.m_3des = sectest::oracle("cryptderivekey", passphrase);
    k.m_aes128 = sectest::opensslPbkdf2("SHA1", passphrase, salt, 2048, 32);
    k.m_aes256 = sectest::opensslPbkdf2("SHA256", passphrase, salt, 1000, 48);
    return s_keys.emplace(passphrase, k).first->second;
}

// The stored text of a password's bytes (terminator included) in a form,
// made with the tool.
std::string storedByTool(const std::string& form, const std::string& plain,
                         const std::string& passphrase) {
    const FormKeysT& k = formKeys(passphrase);
    // "DES" is only this test's label: the legacy form carries no marker, so the text is bare
    // base64. For the other forms the label is the marker itself and goes in front.
    if (form == "DES") return base64(desEcb(k.m_export, plain));
    if (form == "!D1") return form + base64(desEcb(k.m_fold, plain));
    if (form == "!D3") {
        // The IV is 16 hex zeros, which is one 8-byte DES block. Without -nopad the tool applies
        // its standard padding, unlike the two DES forms above.
        return form + base64(openssl({"enc", "-des-ede3-cbc", "-K", hex(k.m_3des), "-iv",
                                      std::string(16, '0')},
                                     plain));
    }
    // Whatever is not matched above and is not "!A2" is made as AES-128, so a new form needs its
    // own branch before this line.
    const bool aes256 = form == "!A2";
    const std::string& material = aes256 ? k.m_aes256 : k.m_aes128;
    const size_t keyLen = aes256 ? 32 : 16;
    // Cuts the derived bytes at the key length and passes the rest as the IV: for AES-256, bytes 0
    // to 31 and 32 to 47.
    return form + base64(openssl({"enc", aes256 ? "-aes-256-cbc" : "-aes-128-cbc", "-K",
                                  hex(material.substr(0, keyLen)), "-iv",
                                  hex(material.substr(keyLen))},
                                 plain));
}

class StoredPasswordTest : public testsupport::ErrBufFixture {};

// One password in both encodings. The "DES" form is made from the Latin-1 bytes, the marked forms
// from UTF-8, and the decrypted text is compared with the UTF-8 one.
struct PasswordT {
    const char* m_utf8;
    const char* m_latin1;
};

// Chosen for non-ASCII letters, for a single character, for a length that fills one DES block
// exactly with its terminator, and for text running over several blocks.
const PasswordT c_passwords[] = {
    {"p\xc3\xa4sswort \xc3\xa9", "p\xe4sswort \xe9"},
    {"x", "x"},
    {"1234567", "1234567"},
    {"a long password that spans several blocks of every cipher 0123456789",
     "a long password that spans several blocks of every cipher 0123456789"},
};

const char* const c_forms[] = {"DES", "!D1", "!D3", "!A1", "!A2"};

TEST_F(StoredPasswordTest, DecryptsWhatTheToolMade) {
    // One object, named for DES, has to read all five forms: the marker in the stored text picks
    // the algorithm, not the constructor's name.
    SXEncryptionC des(s(SXEncryptionC::mDES));
    for (const PasswordT& p : c_passwords) {
        for (const char* form : c_forms) {
            const bool legacy = std::string(form) == "DES";
            const std::string plain = std::string(legacy ? p.m_latin1 : p.m_utf8) + '\0';
            const std::string stored = storedByTool(form, plain, c_sDefaultPassphrase);
            // The preset text exposes a Decrypt that returns 0 without writing its result.
            StringC decrypted = s("unchanged");
            EXPECT_EQ(0, des.Decrypt(s(stored), &decrypted)) << form << " " << stored;
            EXPECT_EQ(p.m_utf8, str(decrypted)) << form << " " << stored;
        }
    }
    // Seven bytes and the terminator make one DES block: 12 characters.
    EXPECT_EQ(12u, storedByTool("DES", std::string("1234567") + '\0', c_sDefaultPassphrase).size());
    EXPECT_TRUE(recordedCodes().empty());
}

// Whatever name it is given, Encrypt writes the AES-256 form, which the
// tool reads back as the UTF-8 bytes and their terminator.
TEST_F(StoredPasswordTest, EncryptWritesAes256ForTheTool) {
    // Bound once for the whole loop; the cached entry is not moved by later lookups.
    const std::string& material = formKeys(c_sDefaultPassphrase).m_aes256;
    for (const char* name : {"DES", "des-56", "3DES", "AES-128", "aes-256", "unknown"}) {
        SXEncryptionC cipher(s(name));
        StringC stored;
        ASSERT_EQ(0, cipher.Encrypt(s(c_passwords[0].m_utf8), &stored)) << name;
        const std::string text = str(stored);
        // Has to be an ASSERT: substr(3) below throws on a text shorter than three characters.
        ASSERT_EQ("!A2", text.substr(0, 3)) << name;
        // The tool strips the cipher's padding but not the terminator, so the expected bytes end
        // in one zero.
        EXPECT_EQ(std::string(c_passwords[0].m_utf8) + '\0',
                  openssl({"enc", "-d", "-aes-256-cbc", "-K", hex(material.substr(0, 32)), "-iv",
                           hex(material.substr(32))},
                          unbase64(text.substr(3))))
            << name;
        StringC back;
        EXPECT_EQ(0, cipher.Decrypt(stored, &back));
        EXPECT_EQ(c_passwords[0].m_utf8, str(back));
    }
    EXPECT_TRUE(recordedCodes().empty());
}

// Empty input gives empty output and no error in both directions. Unknown markers and malformed
// data give c_errSecDecrypt.
TEST_F(StoredPasswordTest, EdgeTexts) {
    SXEncryptionC des(s("DES"));
    StringC out = s("unchanged");
    EXPECT_EQ(0, des.Decrypt(StringC(), &out));
    EXPECT_TRUE(out.isEmpty());
    out = s("unchanged");
    EXPECT_EQ(0, des.Encrypt(StringC(), &out));
    EXPECT_TRUE(out.isEmpty());
    // "!" alone is the legacy form of nothing.
    out = s("unchanged");
    EXPECT_EQ(0, des.Decrypt(s("!"), &out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(recordedCodes().empty());

    struct CaseT {
        const char* m_stored;
        const char* m_letters;
    };
    // "!X" has only one letter to report, "!ZZabcdefgh" shows that just two letters are taken as
    // the name, and "!d1AAAA" that markers are case-sensitive.
    for (CaseT c : {CaseT{"!X", "X"}, CaseT{"!ZZabcdefgh", "ZZ"}, CaseT{"!d1AAAA", "d1"}}) {
        // The code list is compared as a whole below, so records of the previous case must go
        // first.
        buf()->reset();
        out = s("unchanged");
        EXPECT_EQ(c_errSecDecrypt, des.Decrypt(s(c.m_stored), &out)) << c.m_stored;
        EXPECT_TRUE(out.isEmpty());
        // The cause is recorded before the general failure, which is why get(0) below finds the
        // message naming the algorithm. The extra parentheses keep the macro from splitting at the
        // comma inside the braces.
        EXPECT_EQ((std::vector<ErrorT>{c_errSecAlgorithmUnknown, c_errSecDecrypt}), recordedCodes());
        EXPECT_EQ(std::string("Encryption algorithm ") + c.m_letters + " is not recognized",
                  str(buf()->get(0)->message()));
    }
    // Not whole DES blocks, and a marked value of garbage.
    buf()->reset();
    EXPECT_EQ(c_errSecDecrypt, des.Decrypt(s("plain text"), &out));
    buf()->reset();
    EXPECT_EQ(c_errSecDecrypt, des.Decrypt(s("!A2AAAAAAAAAAAAAAAAAAAAAA=="), &out));
    EXPECT_EQ(c_errSecDecrypt, recordedCodes().back());
}

// The passphrase is a setting: values made with another one read once it
// is set, and the default one comes back.
TEST_F(StoredPasswordTest, PassphraseSetting) {
    size_t size = 0;
    // The buffer comes back with its length and belongs to the caller, who frees it with delete[].
    // The string is built from the length, so no terminator is relied on.
    unsigned char* header = SXEncryptionC::GetConfigFileHeader(size);
    EXPECT_EQ(41u, size);
    EXPECT_EQ(c_sDefaultPassphrase, std::string(reinterpret_cast<char*>(header), size));
    delete[] header;

    const std::string other = "another installation's passphrase";
    const std::string stored = storedByTool("!A2", std::string("secret") + '\0', other);
    SXEncryptionC cipher(s("DES"));
    StringC out;
    // The default passphrase is still in force here, so the value made under the other one must
    // fail.
    EXPECT_EQ(c_errSecDecrypt, cipher.Decrypt(s(stored), &out));
    buf()->reset();
    // The cipher was built before this call and still has to follow it, so the passphrase must be
    // taken at each operation and not fixed at construction.
    sec_PasswordPassphrase().Set(other.data(), other.size());
    EXPECT_EQ(0, cipher.Decrypt(s(stored), &out));
    EXPECT_EQ("secret", str(out));
    EXPECT_EQ(0, cipher.Decrypt(s(storedByTool("DES", std::string("secret") + '\0', other)), &out));
    EXPECT_EQ("secret", str(out));
    // Null and zero length bring the built-in passphrase back. Tests that run later in this
    // process use keys made from it, so this step must stay.
    sec_PasswordPassphrase().Set(nullptr, 0);
    EXPECT_TRUE(sec_PasswordPassphrase().IsBuiltIn());
    EXPECT_EQ(0, cipher.Decrypt(s(storedByTool("!D1", std::string("secret") + '\0', c_sDefaultPassphrase)), &out));
    EXPECT_EQ("secret", str(out));
}

// No buffer that held the passphrase, a key or a password is given back
// with anything but zeros.
TEST_F(StoredPasswordTest, EveryBufferIsWiped) {
    // Created ahead of the cipher, so that buffers released from its construction onwards are
    // seen.
    sectest::ReleaseRecorderC recorder;
    SXEncryptionC cipher(s("AES-256"));
    StringC stored, back;
    ASSERT_EQ(0, cipher.Encrypt(s("a password"), &stored));
    ASSERT_EQ(0, cipher.Decrypt(stored, &back));
    // Encrypt above wrote "!A2" and Decrypt read it; these four complete the five forms.
    for (const char* form : {"DES", "!D1", "!D3", "!A1"}) {
        ASSERT_EQ(0, cipher.Decrypt(s(storedByTool(form, std::string("pw") + '\0',
                                                   c_sDefaultPassphrase)),
                                    &back));
    }
    // Guards the next check, which would also pass if the recorder had seen no buffers at all.
    EXPECT_GT(recorder.released(), 20);
    EXPECT_EQ(0, recorder.dirty());
}

}  // namespace
