// The upload credentials file, made block by block with
// `openssl enc -aes-256-cbc -nopad`, read by UplUploaderC.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "seclib/sec_Defaults.h"
#include "seclib/tests/SecTestSupport.h"
#include "uploader/upllib/tests/CredentialRecords.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

using sectest::hex;
using upltest::block;
using upltest::credFileIv;
using upltest::record;
using testsupport::recordedCodes;
using testsupport::s;
using testsupport::str;

// Preferences of the test's own, holding no credentials key until setKey is called, so a test
// starts out on the default key.
class KeyPrefsC {
public:
    // A later call replaces the value of an earlier one, which KeyTexts relies on.
    void setKey(const std::string& p_Key) { m_prefs.AddValue(UplUploaderC::c_UploadCredFileKey, s(p_Key), 1); }
    EnvPreferencesC* prefs() { return &m_prefs; }

private:
    // Must stay above m_prefs, which takes its address: members are built in this order and
    // destroyed in reverse, so the environment outlives the preferences.
    env_EnvironmentC m_env;
    EnvPreferencesC m_prefs{&m_env};
};

class CredentialFileTest : public testsupport::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        UplUploaderC::m_CurrentPreferences = m_prefs.prefs();
    }
    void TearDown() override {
        // The pointer is static and m_prefs dies with the fixture, so leaving it set would let a
        // later test read a destroyed object.
        UplUploaderC::m_CurrentPreferences = nullptr;
        ErrBufFixture::TearDown();
    }
    // Writes the file (mode 0600) and reads it; the pairs as "user:password".
    ErrorT read(const std::string& bytes, std::vector<std::string>& pairs) {
        const std::string path = m_dir.file("cred");
        unlink(path.c_str());
        EXPECT_TRUE(cmntest::writeFile(path, bytes));
        // The mode is set outright because the reader refuses a file its group may write, whatever
        // mode the file was created with.
        chmod(path.c_str(), 0600);
        return readPath(path, pairs);
    }
    ErrorT readPath(const std::string& path, std::vector<std::string>& pairs) {
        StringArrayC users, passwords;
        UplUploaderC uploader;
        const ErrorT result = uploader.ReadCredentialFile(s(path), users, passwords);
        EXPECT_EQ(users.size(), passwords.size());
        // Checked after failed reads too: the key buffer may not outlast the call on either path.
        EXPECT_EQ(nullptr, uploader.keyBuffer);
        // Callers reuse one vector, so pairs of an earlier read must not show up in the result of
        // a failed one.
        pairs.clear();
        for (size_t i = 0; i < users.size(); ++i) {
            pairs.push_back(str(users[i]) + ":" + str(passwords[i]));
        }
        return result;
    }

    KeyPrefsC m_prefs;
    cmntest::TempDirT m_dir;
};

TEST_F(CredentialFileTest, RecordsAndTheirBounds) {
    // A record is two blocks of 64 bytes. This name fills its block to the last byte, leaving no
    // room for a terminating zero, while the 63-character password below leaves one byte over.
    const std::string user64(64, 'u');
    const std::string rec1 = record(user64, "secret", c_sDefaultCredFileKey);
    const std::string rec2 = record("second", std::string(63, 'p'), c_sDefaultCredFileKey);
    std::vector<std::string> pairs;
    EXPECT_EQ(0, read(rec1, pairs));
    EXPECT_EQ(std::vector<std::string>{user64 + ":secret"}, pairs);
    // 200 bytes: one pair; 300: two, the last 44 bytes ignored.
    EXPECT_EQ(0, read(rec1 + rec2.substr(0, 72), pairs));
    // The 72 bytes after the first record are one whole block and 8 bytes of the next, too little
    // for a second pair.
    EXPECT_EQ(1u, pairs.size());
    EXPECT_EQ(0, read(rec1 + rec2 + rec2.substr(0, 44), pairs));
    EXPECT_EQ((std::vector<std::string>{user64 + ":secret", "second:" + std::string(63, 'p')}),
              pairs);
    // A cut record at the end is dropped without an error being recorded.
    EXPECT_TRUE(recordedCodes().empty());
    // 100 bytes and an empty file hold no record.
    for (const std::string& bytes : {rec1.substr(0, 100), std::string()}) {
        buf()->reset();
        EXPECT_EQ(c_errUplCredFileEmpty, read(bytes, pairs));
        EXPECT_TRUE(pairs.empty());
        EXPECT_EQ(std::vector<ErrorT>{c_errUplCredFileEmpty}, recordedCodes());
    }
}

// Equal texts give equal blocks: the chain restarts for every block.
TEST_F(CredentialFileTest, EqualRecordsEncryptAlike) {
    const std::string rec = record("same", "same", c_sDefaultCredFileKey);
    // Had the CBC chain run on from the first block into the second, equal texts would have given
    // different halves.
    EXPECT_EQ(rec.substr(0, 64), rec.substr(64));
    std::vector<std::string> pairs;
    EXPECT_EQ(0, read(rec + rec, pairs));
    EXPECT_EQ((std::vector<std::string>{"same:same", "same:same"}), pairs);
}

// The key: the first 32 bytes of UploadCredFileKey, else the default key
// zero-filled (an empty value counts as unset); the default is a setting.
TEST_F(CredentialFileTest, KeyTexts) {
    const std::string key40 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    std::vector<std::string> pairs;
    m_prefs.setKey(key40);
    EXPECT_EQ(0, read(record("user", "pw", key40), pairs));
    EXPECT_EQ(std::vector<std::string>{"user:pw"}, pairs);
    // Both keys share their first 32 characters, "0" to "v", and differ only after them, so a file
    // made with key40 must still open.
    m_prefs.setKey(key40.substr(0, 32) + "something else");
    EXPECT_EQ(0, read(record("user", "pw", key40), pairs));
    EXPECT_EQ(std::vector<std::string>{"user:pw"}, pairs);

    const std::string byDefault = record("user", "pw", c_sDefaultCredFileKey);
    m_prefs.setKey("");
    EXPECT_EQ(0, read(byDefault, pairs));
    EXPECT_EQ(std::vector<std::string>{"user:pw"}, pairs);
    // No preferences at all must lead to the same default key as an empty value.
    UplUploaderC::m_CurrentPreferences = nullptr;
    EXPECT_EQ(0, read(byDefault, pairs));
    EXPECT_EQ(std::vector<std::string>{"user:pw"}, pairs);

    const std::string installed = "this installation's key";
    // With the preferences still null, the default key is the one in use. This text has 23
    // characters, so the rest of the 32 bytes is zero-filled.
    UplUploaderC::defaultKey().Set(installed.data(), installed.size());
    EXPECT_EQ(0, read(record("user", "pw", installed), pairs));
    EXPECT_EQ(std::vector<std::string>{"user:pw"}, pairs);
    // The default key outlives this test, so the built-in one is put back; the read that follows
    // proves it is in force again.
    UplUploaderC::defaultKey().Set(nullptr, 0);
    EXPECT_EQ(0, read(byDefault, pairs));
    EXPECT_EQ(std::vector<std::string>{"user:pw"}, pairs);
}

// decryptAES itself, and nothing of the key or the texts left behind.
TEST_F(CredentialFileTest, BlocksAndWiping) {
    // Created before the first decryption, so that the buffers released from here on are seen.
    sectest::ReleaseRecorderC recorder;
    m_prefs.setKey("a configured key");
    std::string b = block("name", "a configured key");
    UplUploaderC uploader;
    char* text = uploader.decryptAES(&b[0]);
    EXPECT_STREQ("name", text);
    EXPECT_EQ(nullptr, uploader.keyBuffer);
    // The text comes from new[] and belongs to the caller.
    delete[] text;
    std::vector<std::string> pairs;
    EXPECT_EQ(0, read(record("user", "pw", "a configured key"), pairs));
    // Without a minimum count, the check for dirty buffers would also pass if the recorder had
    // seen none.
    EXPECT_GE(recorder.released(), 5);
    EXPECT_EQ(0, recorder.dirty());
}

// Links, other users' files, files others may write and non-files are
// refused before anything is read; the reason comes first.
TEST_F(CredentialFileTest, UnsafeFilesAreRefused) {
    const std::string good = m_dir.file("good");
    ASSERT_TRUE(cmntest::writeFile(good, record("user", "pw", c_sDefaultCredFileKey)));
    chmod(good.c_str(), 0600);
    std::vector<std::string> pairs;
    // Shows that the contents are readable, so the refusals of the link and the copies below come
    // from what kind of file each is, not from its bytes.
    ASSERT_EQ(0, readPath(good, pairs));

    const std::string link = m_dir.file("link");
    ASSERT_EQ(0, symlink(good.c_str(), link.c_str()));
    const std::string shared = m_dir.file("shared");
    ASSERT_TRUE(cmntest::writeFile(shared, cmntest::readFile(good)));
    // The owner can still open a file of mode 0620, so EACCES here has to come from the reader's
    // own check of the group's write bit.
    chmod(shared.c_str(), 0620);
    const std::string others = m_dir.file("others");
    ASSERT_TRUE(cmntest::writeFile(others, cmntest::readFile(good)));
    chmod(others.c_str(), 0600);
    // Giving a file to another user takes root, so that case is added only then. Root could open
    // the file despite its mode 0600, which leaves the owner check as the reason for the refusal.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(0, chown(others.c_str(), 65534, 65534));
    }

    struct CaseT {
        std::string m_path;
        int m_errno;
    };
    std::vector<CaseT> cases = {{link, ELOOP},
                                {shared, EACCES},
                                {m_dir.path(), EINVAL},
                                {m_dir.file("missing"), ENOENT}};
    if (root) cases.push_back({others, EACCES});
    for (const CaseT& c : cases) {
        // Records pile up in the buffer, so each case starts empty to compare exactly two codes.
        buf()->reset();
        EXPECT_EQ(c_errUplCredFileOpen, readPath(c.m_path, pairs)) << c.m_path;
        EXPECT_TRUE(pairs.empty());
        EXPECT_EQ((std::vector<ErrorT>{errnoResult(c.m_errno), c_errUplCredFileOpen}),
                  recordedCodes())
            << c.m_path;
        EXPECT_EQ("Failed to open upload credentials file '" + c.m_path + "'",
                  testsupport::lastText());
    }
}

}  // namespace
