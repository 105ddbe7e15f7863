// The cipher traces: their texts, and the passphrase never among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/testsupport/StringText.h"
#include "common/tracing/api/TraceConsumerI.h"
#include "common/tracing/api/TraceControllerI.h"
#include "enclib/SXEncryptionC.h"
#include "seclib/sec_Defaults.h"
#include "seclib/tests/SecTestSupport.h"

namespace {

using testsupport::s;
using testsupport::str;

// Stores trace messages as finished text, so the test can search them after the cipher work is
// done.
class CollectingConsumerC : public TraceConsumerI {
public:
    // Formats with the arguments filled in: the secrecy check has to see what a reader of the
    // trace would see, not the bare format string.
    ErrorT message(const char*, int, const char* fmt, ArgListC arglist) override {
        m_lines.push_back(str(StringC::format(StringC(fmt, "utf8"), arglist)));
        return 0;
    }
    ErrorT valueChange(const char*, int) override { return 0; }
    ErrorT newClass(const char*) override { return 0; }
    // Matches whole lines, so the lengths and numbers inside a text are checked too.
    bool has(const std::string& line) const {
        for (const std::string& l : m_lines) {
            if (l == line) return true;
        }
        return false;
    }
    std::vector<std::string> m_lines;
};

const char* const c_classes[] = {"Encoding/Encryption/Algorithm", "Encoding/Encryption/Key",
                                 "Encoding/Encryption/Password", "Encoding/Encryption/OpenSSL",
                                 "Report"};

TEST(TraceTest, TextsAndNoSecrets) {
    CollectingConsumerC consumer;
    TraceControllerI* controller = getTraceController(2);
    // Registered before the cipher is built, so lines from its construction on are collected.
    ASSERT_EQ(0, controller->registerConsumer(&consumer, 0, 9));
    for (const char* c : c_classes) controller->enable(&consumer, c);

    SXEncryptionC cipher(s("AES-256"));
    StringC stored, back;
    ASSERT_EQ(0, cipher.Encrypt(s("a password"), &stored));
    ASSERT_EQ(0, cipher.Decrypt(stored, &back));
    // "pw" in the legacy form, and values of the other forms that fail.
    ASSERT_EQ(0, cipher.Decrypt(s("wC46VtGR9/w="), &back));
    // Run only for the traces they cause, so the results are not checked. "!QQ", for one, leads to
    // "Unrecognized algorithm QQ".
    for (const char* other : {"!D1wC46VtGR9/w=", "!D3AAAAAAAAAAA=", "!A1AAAAAAAAAAAAAAAAAAAAAA==",
                              "!QQ"}) {
        cipher.Decrypt(s(other), &back);
    }
    // The failed calls leave error records, and this plain TEST has no fixture around it, so they
    // are cleared by hand.
    getErrBuf(2)->reset();
    // The consumer lives on this stack frame and must be taken off before the test returns. The
    // cipher is still alive here, so the "finalized" line expected below cannot come from its
    // destructor.
    controller->unregisterConsumer(&consumer);

    // The derived lengths are sums: 48 is a 32-byte key and a 16-byte IV, 32 is 16 and 16, and 24
    // is three 8-byte DES keys.
    for (const char* line : {"Password encryption initialized", "Password encryption finalized",
                             "Creating AES-256 algorithm", "Creating DES-40 algorithm",
                             "Creating DES-56 algorithm", "Creating 3DES algorithm",
                             "Creating AES-128 algorithm", "AES-256-CBC algorithm created",
                             "PBKDF2-HMAC-SHA256 deriving key(+IV) of length 48",
                             "PBKDF2-HMAC-SHA1 deriving key(+IV) of length 32",
                             "CryptDeriveKey-SHA1 deriving 3DES key of length 24",
                             "3DES-EDE-CBC algorithm created, Windows 2000 compatible = 1",
                             "DES derived Corvane 8.2 compatible key",
                             "DES reduced 56 bit key to 40 bytes", "DES algorithm created",
                             "DES decrypted 8 bytes", "Unrecognized algorithm QQ",
                             "Decrypt operation failed", "EVP_DecryptFinal failed"}) {
        EXPECT_TRUE(consumer.has(line)) << line;
    }
    const std::string passphrase = c_sDefaultPassphrase;
    for (const std::string& l : consumer.m_lines) {
        // The passphrase is searched for in two pieces, characters 0 to 13 and from 15 on, so a
        // line that leaks just one of them is caught as well.
        EXPECT_EQ(std::string::npos, l.find(passphrase.substr(0, 14))) << l;
        EXPECT_EQ(std::string::npos, l.find(passphrase.substr(15))) << l;
        EXPECT_EQ(std::string::npos, l.find("a password")) << l;
    }
}

}  // namespace
