// The password of an upload location reaches the server as the
// administrator wrote it: a password in clear is sent as it stands, whatever
// its letters, and a stored form (the marked one Encrypt writes, the legacy
// unmarked DES one older configurations carry) is sent as the password it
// stores. A scripted server on loopback records the Basic credentials it is
// offered (and refuses them); nginx checks the two named passwords end to
// end.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/openssl/proxy/OpenSSLI.h"
#include "common/testsupport/servers/HttpFaultC.h"
#include "common/testsupport/servers/NginxC.h"
#include "enclib/SXEncryptionC.h"
#include "seclib/sec_DataStreamC.h"
#include "seclib/sec_KeyGeneratorC.h"
#include "seclib/sec_PwdEncryptionC.h"
#include "uploader/upllib/tests/engine/EngineFixture.h"

namespace {

using namespace upltest;

// The passwords offered to a fault server's /capture/ folders, by user name.
std::map<std::string, std::vector<std::string>> offered(const testsupport::HttpFaultC& p_Server) {
    std::map<std::string, std::vector<std::string>> byUser;
    std::istringstream lines(testsupport::DaemonC::readText(p_Server.Dir() + "/credentials.log"));
    for (std::string hex; std::getline(lines, hex);) {
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        const size_t colon = bytes.find(':');
        byUser[bytes.substr(0, colon)].push_back(colon == std::string::npos ? "" : bytes.substr(colon + 1));
    }
    return byUser;
}

// The marked form the project writes (AES-256).
std::string markedForm(const std::string& text) {
    StringC stored;
    EXPECT_EQ(0u, SXEncryptionC(s(SXEncryptionC::mAES_256)).Encrypt(s(text), &stored));
    return str(stored);
}

// The legacy unmarked form: the text's bytes and their terminator
// encrypted with the DES algorithm of the password cipher.
std::string legacyForm(const std::string& text) {
    sec_PwdEncryptionC cipher(new sec_FunctionKeyGenC(&SXEncryptionC::GetConfigFileHeader), AlgDES);
    sec_DataStreamC bytes(text.c_str());
    sec_DataStreamC* stored = cipher.Encrypt(&bytes);
    EXPECT_NE(nullptr, stored);
    if (stored == nullptr) return std::string();
    const std::string form(reinterpret_cast<const char*>(stored->GetData()));
    delete stored;
    return form;
}

// One random password of each length from 1 to 64 over letters, digits and
// punctuation, two an administrator wrote, and one that looks like
// references.
std::vector<std::string> passwords(unsigned seed) {
    static const std::string c_letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, c_letters.size() - 1);
    std::vector<std::string> texts;
    for (size_t length = 1; length <= 64; ++length) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += c_letters[pick(random)];
        texts.push_back(text);
    }
    texts.push_back("Summer2026!");
    // References are no part of a password.
    texts.push_back("a$(b)c$(MachineName)d");
    texts.push_back("\xc3\xbcml\xc3\xa4ut\xe2\x82\xac");  // ümläut€
    return texts;
}

class LocationPasswordTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        getOpenSSL(1)->SetLibraryPath(SEC_TEST_MODULE_DIR);
    }
    LocationT location(const std::string& name, int port, size_t priority, const std::string& password) {
        LocationT l{name};
        l.port = port;
        l.directory = "/" + name;
        l.priority = std::to_string(priority);
        l.user = name;
        l.password = password;
        return l;
    }
};

// Every text in clear and in both stored forms, one location each: the
// server is offered each text byte for byte. The log names each clear
// password's location, never a text.
TEST_F(LocationPasswordTest, EachPasswordArrivesAsWritten) {
    testsupport::HttpFaultC capture;
    ASSERT_TRUE(capture.Start()) << capture.Log();
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<std::string> texts = passwords(seed);
    std::vector<LocationT> locations;
    std::map<std::string, std::string> expected;  // by location
    for (size_t i = 0; i < texts.size(); ++i) {
        const struct {
            const char* m_prefix;
            std::string m_stored;
        } forms[] = {{"plain", texts[i]}, {"marked", markedForm(texts[i])}, {"legacy", legacyForm(texts[i])}};
        for (const auto& form : forms) {
            const std::string name = form.m_prefix + std::to_string(i);
            locations.push_back(location(name, capture.Port(), locations.size() + 1, form.m_stored));
            locations.back().directory = "/capture/" + name;
            expected[name] = texts[i];
        }
    }
    configure(locations, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    EXPECT_EQ(c_errUplAllServersFailed, upload());

    const auto tried = offered(capture);
    const std::string lines = log();
    for (const auto& e : expected) {
        const auto found = tried.find(e.first);
        ASSERT_NE(tried.end(), found) << e.first << " was not tried";
        for (const std::string& password : found->second) EXPECT_EQ(e.second, password) << e.first;
        const bool plain = e.first.compare(0, 5, "plain") == 0;
        EXPECT_EQ(plain, contains(lines, "Failed to decrypt upload password '" + e.first + "'")) << e.first;
    }
    for (const std::string& text : texts) {
        if (text.size() >= 6) {
            EXPECT_FALSE(contains(lines, text)) << "a password in the log";
        }
    }
    EXPECT_FALSE(contains(lines, "Decryption operation failed")) << lines;
}

// nginx asking each named password takes the inventory with it, in clear
// and in both stored forms.
enum class FormE { c_plain, c_marked, c_legacy };

class NamedPasswordTest : public LocationPasswordTest,
                          public ::testing::WithParamInterface<std::tuple<std::string, FormE>> {};

TEST_P(NamedPasswordTest, Delivers) {
    DAEMON_REQUIRED("nginx");
    const std::string password = std::get<0>(GetParam());
    const FormE form = std::get<1>(GetParam());
    testsupport::NginxC web;
    testsupport::NginxOptionsT o;
    o.user = "agent";
    o.password = password;
    ASSERT_TRUE(web.Start(o)) << web.Log();
    const std::string stored = form == FormE::c_plain    ? password
                               : form == FormE::c_marked ? markedForm(password)
                                                         : legacyForm(password);
    LocationT l = location("Named", web.Port(), 1, stored);
    l.user = "agent";
    configure({l}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("inventory", cmntest::readFile(web.Root() + "/Named/Inventories/inv.sxi"));
    EXPECT_EQ(form == FormE::c_plain, contains(log(), "Failed to decrypt upload password 'Named'")) << log();
}

INSTANTIATE_TEST_SUITE_P(Passwords, NamedPasswordTest,
                         ::testing::Combine(::testing::Values(std::string("Summer2026!"),
                                                              std::string("\xc3\xbcml\xc3\xa4ut\xe2\x82\xac")),
                                            ::testing::Values(FormE::c_plain, FormE::c_marked,
                                                              FormE::c_legacy)));

}  // namespace
