// test-unit: alone (file-local names shared with other tests)
// The real sxtrack handing its inventory to a stand-in libkestrel placed in
// the lib folder of the CVCPInstallDir of the product's machine key: the
// library reads the four preferences through the context it is given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/testsupport/servers/DaemonC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The stand-ins are built in the tracker library's test tree.
std::string stub(const std::string& kind) {
    const std::filesystem::path program(SXTRACK_PROGRAM);
    return (program.parent_path() / ".." / ".." / "trklib" / "kestrel" / kind / "libkestrel.so")
        .lexically_normal()
        .string();
}

// A run whose installation folder holds the stand-in of that kind;
// p_Arrange, when given, changes the folder first.
void runWith(const std::string& kind, int* status, std::string* log, std::string* seen,
             void (*p_Arrange)(const std::string& p_Install) = nullptr) {
    cmntest::TempDirT install;
    std::filesystem::create_directories(install.file("lib"));
    std::filesystem::copy_file(stub(kind), install.file("lib/libkestrel.so"));
    ::chmod(install.file("lib/libkestrel.so").c_str(), 0755);
    if (p_Arrange != nullptr) p_Arrange(install.path());
    SxtrackT sxt(sxttest::baseIni("CVCPInstallDir=" + install.path() + "\n",
                                  "Upload=True\nInventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n"));
    sxt.set("KESTREL_STUB_OUT", sxt.file("stub.out"));
    *status = sxt.run();
    *log = sxt.log();
    *seen = cmntest::readFile(sxt.file("stub.out"));
}

// The stand-in answers success and sends nothing: the run's copy is still
// in the upload folder, so the run fails with 7 and names it.
TEST(SxtrackUploadTest, TheLibraryOfTheInstallationGetsTheUpload) {
    if (!std::filesystem::exists(stub("ok"))) GTEST_SKIP() << "no stand-in library at " << stub("ok");
    int status = -1;
    std::string log, seen;
    runWith("ok", &status, &log, &seen);
    EXPECT_EQ(7, status) << log;
    EXPECT_EQ("UploadType=Machine\nSourceRemove=True\nUploadRule=Inventory\n"
              "UploadRuleValue=$(ServerLocation)/Inventories/$(MachineId).sxi\n",
              seen);
    EXPECT_TRUE(contains(log, "ERROR: The copy '")) << log;
    EXPECT_TRUE(contains(log, "/upload/Inventories/")) << log;
    EXPECT_TRUE(contains(log, ".sxi.gz' was not sent: the upload reported success without sending it")) << log;
    EXPECT_TRUE(contains(log, "Unable to upload inventory file(s)")) << log;
    EXPECT_FALSE(contains(log, "Failed to load library"));
}

TEST(SxtrackUploadTest, ALibraryFailureFailsTheRun) {
    if (!std::filesystem::exists(stub("fail"))) GTEST_SKIP() << "no stand-in library";
    int status = -1;
    std::string log, seen;
    runWith("fail", &status, &log, &seen);
    EXPECT_NE(0, status);
    EXPECT_TRUE(contains(log, "Unable to upload inventory file(s)")) << log;
    EXPECT_FALSE(seen.empty());
}

// An installation folder another user owns: whatever lies in it could
// be theirs, so the library is not loaded, the run says why and fails.
TEST(SxtrackUploadTest, AnInstallationOfAnotherUserIsNotLoaded) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    if (!std::filesystem::exists(stub("ok"))) GTEST_SKIP() << "no stand-in library";
    static std::string s_install;
    int status = -1;
    std::string log, seen;
    runWith("ok", &status, &log, &seen, [](const std::string& p_Install) {
        s_install = p_Install;
        (void)!::chown(p_Install.c_str(), 65534, 65534);
    });
    EXPECT_EQ(7, status) << log;
    EXPECT_EQ("", seen) << "the library ran";
    const std::string why = "Failed to load library " + s_install + "/lib/libkestrel: folder '" +
                            s_install + "' is owned by uid 65534";
    EXPECT_TRUE(contains(log, why)) << log;
}

// The TLS module of the installation is refused when others may change it:
// the https upload fails, and the log names the module and why.
TEST(SxtrackUploadTest, ATlsModuleOthersMayChangeIsNotLoaded) {
    SxtrackT run(sxttest::baseIni(
        "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=https\nHost=127.0.0.1\nPort=" +
            std::to_string(testsupport::freeLoopbackPort()) + "\nDirectory=/upload\nPriority=10\n",
        "Upload=True\n"));
    sxttest::installUploadLibraries(run);
    const std::string lib = run.file("install/lib");
    ASSERT_EQ(0, ::chmod((lib + "/libtqmssl.so").c_str(), 0646));
    EXPECT_EQ(7, run.run()) << run.log();
    const std::string log = run.log();
    const std::string why = "The OpenSSL module " + lib + "/libtqmssl.so was not loaded: file '" +
                            lib + "/libtqmssl.so' is writable by others";
    // The location's failure, and the cause the terminal shows.
    EXPECT_TRUE(contains(log, "/upload/Inventories' failed: " + why)) << log;
    EXPECT_TRUE(contains(log, "The last upload location tried failed: " + why)) << log;
}

}  // namespace
