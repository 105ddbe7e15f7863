// A location's Password attribute: a stored form is read as the password it
// stores, in each of the five forms; a password in clear, even one whose
// letters are Base64 of whole DES blocks, is not taken for one.
#include <gtest/gtest.h>

#include <string>

#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "enclib/SXEncryptionC.h"
#include "enclib/SXStoredPasswordC.h"
#include "seclib/sec_DataStreamC.h"
#include "seclib/sec_Errors.h"
#include "seclib/sec_KeyGeneratorC.h"
#include "seclib/sec_PwdEncryptionC.h"
#include "seclib/tests/SecTestSupport.h"

namespace {

using testsupport::recordedCodes;
using testsupport::s;
using testsupport::str;

class LocationPasswordTest : public testsupport::ErrBufFixture {};

// The stored text of bytes (their terminator added) in a form, made by the
// password cipher itself.
std::string storedForm(sec_AlgorithmT form, const std::string& bytes) {
    sec_PwdEncryptionC cipher(new sec_FunctionKeyGenC(&SXEncryptionC::GetConfigFileHeader), form);
    sec_DataStreamC data(bytes.c_str());
    sec_DataStreamC* stored = cipher.Encrypt(&data);
    EXPECT_NE(nullptr, stored) << form;
    if (stored == nullptr) return std::string();
    const std::string text(reinterpret_cast<const char*>(stored->GetData()));
    delete stored;
    return text;
}

TEST_F(LocationPasswordTest, StrictBase64) {
    const struct {
        const char* m_text;
        bool m_strict;
    } cases[] = {
        {"QUFB", true},          {"QUE=", true},       {"QQ==", true},      {"ab+/09AZ", true},
        {"", false},             {"QUF", false},       {"QQ=", false},      {"Q===", false},
        {"=QUF", false},         {"QQ=Q", false},      {"QU=B", false},     {"QU!B", false},
        {"QU B", false},         {"QUF\n", false},     {"a-b_", false},     {"QUFB====", false},
        {"Summer2026!", false},  {"llj_}&kQ7\"n", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_strict, SXStoredPasswordC::IsStrictBase64(c.m_text, std::string(c.m_text).size()))
            << c.m_text;
    }
}

// What plaintext bytes a stored password may hold: text, then the zero
// bytes that end it.
TEST_F(LocationPasswordTest, PlaintextThatIsAPassword) {
    const struct {
        const char* m_what;
        std::string m_bytes;
        bool m_latin1;
        const char* m_text;  // null: not a password
    } cases[] = {
        {"ASCII and the fill", std::string("abc\0\0\0\0\0", 8), false, "abc"},
        {"a blank is a letter", std::string("a b\0", 4), false, "a b"},
        {"one terminator", std::string("1234567\0", 8), false, "1234567"},
        {"UTF-8", std::string("\xc3\xbc\xe2\x82\xac\0", 6), false, "\xc3\xbc\xe2\x82\xac"},
        {"UTF-8 in the legacy form", std::string("\xc3\xbc\0", 3), true, "\xc3\xbc"},
        {"Latin-1 in the legacy form", std::string("\xfc\0", 2), true, "\xc3\xbc"},
        {"Latin-1 in a marked form", std::string("\xfc\0", 2), false, nullptr},
        {"no terminator", std::string("abcdefgh", 8), false, nullptr},
        {"nothing but zero bytes", std::string(8, '\0'), false, nullptr},
        {"a zero byte inside", std::string("ab\0cd\0\0\0", 8), false, nullptr},
        {"a tab", std::string("ab\tc\0", 5), false, nullptr},
        {"DEL", std::string("ab\x7f\0", 4), true, nullptr},
        {"a C1 control in UTF-8", std::string("a\xc2\x85\0", 4), false, nullptr},
        {"a C1 control in Latin-1", std::string("a\x85\0", 3), true, nullptr},
        {"an overlong form", std::string("\xc0\xaf\0", 3), false, nullptr},
        {"an encoded surrogate", std::string("\xed\xa0\x80\0", 4), false, nullptr},
        {"a cut sequence", std::string("a\xe2\x82\0", 4), false, nullptr},
        {"beyond U+10FFFF", std::string("\xf4\x90\x80\x80\0", 5), false, nullptr},
    };
    for (const auto& c : cases) {
        StringC text = s("unchanged");
        const bool ok = SXStoredPasswordC::PlainText(reinterpret_cast<const unsigned char*>(c.m_bytes.data()),
                                                     c.m_bytes.size(), c.m_latin1, text);
        EXPECT_EQ(c.m_text != nullptr, ok) << c.m_what;
        if (c.m_text != nullptr) {
            EXPECT_EQ(c.m_text, str(text)) << c.m_what;
        }
    }
}

// Every form the cipher writes reads back, the legacy one from UTF-8 and
// from Latin-1 bytes; Encrypt's own form too.
TEST_F(LocationPasswordTest, StoredFormsAreRead) {
    const std::string utf8 = "p\xc3\xa4ss w\xc3\xb6rt\xe2\x82\xac!";
    const struct {
        sec_AlgorithmT m_form;
        std::string m_bytes;
    } cases[] = {
        {AlgDES, utf8},       {AlgDES, "p\xe4ss"}, {AlgDES56, utf8}, {Alg3DES, utf8},
        {AlgAES128, utf8},    {AlgAES256, utf8},   {AlgDES, "1234567"},
    };
    for (const auto& c : cases) {
        const std::string stored = storedForm(c.m_form, c.m_bytes);
        StringC plain;
        EXPECT_EQ(0u, SXStoredPasswordC::Decrypt(s(stored), &plain)) << stored;
        const std::string expected = c.m_bytes == "p\xe4ss" ? "p\xc3\xa4ss" : c.m_bytes;
        EXPECT_EQ(expected, str(plain)) << stored;
    }
    StringC stored;
    ASSERT_EQ(0u, SXEncryptionC(s(SXEncryptionC::mAES_256)).Encrypt(s(utf8), &stored));
    StringC plain;
    EXPECT_EQ(0u, SXStoredPasswordC::Decrypt(stored, &plain));
    EXPECT_EQ(utf8, str(plain));
    EXPECT_TRUE(recordedCodes().empty());
}

// Passwords in clear: each fails with 0xE1B00008 and an emptied result.
// The 32 letters are Base64 of three DES blocks and decrypt to bytes; the
// 11 are read by the lenient Base64 as one block.
TEST_F(LocationPasswordTest, PasswordsInClearAreNotTakenForStoredOnes) {
    StringC garbage;
    EXPECT_EQ(0u, SXEncryptionC(s(SXEncryptionC::mDES)).Decrypt(s("abcdefghijklmnopqrstuvwxyz012345"), &garbage));
    EXPECT_NE("abcdefghijklmnopqrstuvwxyz012345", str(garbage));
    for (const char* text : {"abcdefghijklmnopqrstuvwxyz012345", "Summer2026!", "llj_}&kQ7\"n",
                             "\xc3\xbcml\xc3\xa4ut\xe2\x82\xac", "secret", "!A2bm90IGEgY2lwaGVydGV4dA==",
                             "!ZZabcdefgh", "AAAAAAAAAAA="}) {
        buf()->reset();
        StringC plain = s("unchanged");
        EXPECT_EQ(c_errSecDecrypt, SXStoredPasswordC::Decrypt(s(text), &plain)) << text;
        EXPECT_TRUE(plain.isEmpty()) << text;
        EXPECT_EQ(c_errSecDecrypt, recordedCodes().back()) << text;
    }
    StringC plain = s("unchanged");
    EXPECT_EQ(0u, SXStoredPasswordC::Decrypt(StringC(), &plain));
    EXPECT_TRUE(plain.isEmpty());
}

}  // namespace
