// test-unit: alone (file-local names shared with other tests)
// The real sxtrack handing its inventory to a stand-in libkestrel placed in
// the lib folder of the CVCPInstallDir of the product's machine key: the
// library reads the four preferences through the context it is given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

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

// A run whose installation folder holds the stand-in of that kind.
void runWith(const std::string& kind, int* status, std::string* log, std::string* seen) {
    cmntest::TempDirT install;
    std::filesystem::create_directories(install.file("lib"));
    std::filesystem::copy_file(stub(kind), install.file("lib/libkestrel.so"));
    ::chmod(install.file("lib/libkestrel.so").c_str(), 0755);
    SxtrackT sxt(sxttest::baseIni("CVCPInstallDir=" + install.path() + "\n",
                                  "Upload=True\nInventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n"));
    sxt.set("KESTREL_STUB_OUT", sxt.file("stub.out"));
    *status = sxt.run();
    *log = sxt.log();
    *seen = cmntest::readFile(sxt.file("stub.out"));
}

TEST(SxtrackUploadTest, TheLibraryOfTheInstallationGetsTheUpload) {
    if (!std::filesystem::exists(stub("ok"))) GTEST_SKIP() << "no stand-in library at " << stub("ok");
    int status = -1;
    std::string log, seen;
    runWith("ok", &status, &log, &seen);
    EXPECT_EQ(0, status) << log;
    EXPECT_EQ("UploadType=Machine\nSourceRemove=True\nUploadRule=Inventory\n"
              "UploadRuleValue=$(ServerLocation)/Inventories/$(MachineId).sxi\n",
              seen);
    EXPECT_TRUE(contains(log, "Finished uploading inventory"));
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

}  // namespace
