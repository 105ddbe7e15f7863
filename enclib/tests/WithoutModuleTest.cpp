// Stored passwords on a machine without a usable TLS module: the test
// binary runs itself with the loader pointed at each broken module (and at
// a directory without one), where the DES forms still work and the others
// fail cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "enclib/SXEncryptionC.h"
#include "seclib/sec_Errors.h"
#include "seclib/tests/SecTestSupport.h"

namespace {

using testsupport::recordedCodes;
using testsupport::s;
using testsupport::str;

class WithoutModuleChild : public testsupport::ErrBufFixture {};

// "pw" in the legacy form under the default passphrase.
const char c_legacy[] = "wC46VtGR9/w=";

TEST_F(WithoutModuleChild, OnlyTheDesFormsRun) {
    if (getenv("SEC_TEST_LIBRARY_DIR") == nullptr) GTEST_SKIP() << "run by WithoutModuleTest";
    SXEncryptionC cipher(s("AES-256"));
    // The first use loads the module once; the loader's own failure (a
    // missing module or entry point) is recorded first, and never again.
    StringC first;
    EXPECT_EQ(c_errSecDecrypt, cipher.Decrypt(s("!A2AAAA"), &first));
    std::vector<ErrorT> codes = recordedCodes();
    ASSERT_GE(codes.size(), 2u);
    ASSERT_LE(codes.size(), 3u);
    EXPECT_EQ(c_errSecAlgorithmUnavailable, codes[codes.size() - 2]);
    if (codes.size() == 3) {
        EXPECT_EQ(0xE1B20000u, static_cast<uint32_t>(codes[0]) & 0xFFFF0000u);
    }
    for (const char* stored : {"!A2AAAAAAAAAAAAAAAAAAAAAA==", "!A1AAAAAAAAAAAAAAAAAAAAAA==",
                               "!D3AAAAAAAAAAA="}) {
        buf()->reset();
        StringC out = s("unchanged");
        EXPECT_EQ(c_errSecDecrypt, cipher.Decrypt(s(stored), &out)) << stored;
        EXPECT_TRUE(out.isEmpty());
        EXPECT_EQ((std::vector<ErrorT>{c_errSecAlgorithmUnavailable, c_errSecDecrypt}),
                  recordedCodes())
            << stored;
        EXPECT_EQ("Encryption algorithm " + std::string(stored).substr(1, 2) +
                      " is not available on this system",
                  str(buf()->get(0)->message()));
    }
    buf()->reset();
    StringC stored = s("unchanged");
    EXPECT_EQ(c_errSecNoAlgorithm, cipher.Encrypt(s("pw"), &stored));
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(std::vector<ErrorT>{c_errSecNoAlgorithm}, recordedCodes());
    buf()->reset();
    StringC out;
    EXPECT_EQ(0, cipher.Decrypt(s(c_legacy), &out));
    EXPECT_EQ("pw", str(out));
}

TEST(WithoutModuleTest, BrokenAndMissingModules) {
    cmntest::TempDirT empty;
    const std::string variants = SEC_TEST_VARIANTS_DIR;
    const char* search = getenv("LD_LIBRARY_PATH");
    const std::string oldSearch = search != nullptr ? search : "";
    unsetenv("LD_LIBRARY_PATH");
    for (const std::string& dir : {variants + "/noentry", variants + "/nulltable",
                                   variants + "/old", empty.path()}) {
        setenv("SEC_TEST_LIBRARY_DIR", dir.c_str(), 1);
        testsupport::ToolResultT r =
            testsupport::runTool({"/proc/self/exe", "--gtest_filter=WithoutModuleChild.*"});
        EXPECT_EQ(0, r.m_status) << dir << "\n" << r.m_out;
        EXPECT_NE(std::string::npos, r.m_out.find("[  PASSED  ] 1 test")) << dir;
        EXPECT_EQ(std::string::npos, r.m_out.find("SKIPPED")) << dir;
    }
    unsetenv("SEC_TEST_LIBRARY_DIR");
    if (search != nullptr) setenv("LD_LIBRARY_PATH", oldSearch.c_str(), 1);
}

}  // namespace
