// test-unit: alone (file-local names shared with other tests)
// The hand-off to the upload library against stand-in libraries built in
// the test tree: loaded from a folder through the descriptor it was judged
// by, refused when others could change it (and then not replaced by one on
// the search path), found on the loader's search path when no folder is
// known (in a child run of this binary with LD_LIBRARY_PATH set), the
// preferences it reads through the context, and the error buffer after
// each case.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/DynLoadC.h"
#include "common/testsupport/AsNobody.h"
#include "common/testsupport/LoadedAs.h"
#include "tracker/trklib/tests/TrkRunFixture.h"

using trktest::bytes;
using trktest::u8;

namespace {

const std::string c_stubs = TRK_KESTREL_DIR;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<long> errorCodes() {
    ErrBufI* buf = getErrBuf(2);
    std::vector<long> out;
    for (size_t i = 0; i < buf->count(); ++i) out.push_back(static_cast<long>(buf->get(i)->error()));
    return out;
}

std::string errorText() {
    ErrBufI* buf = getErrBuf(2);
    std::string out;
    for (size_t i = 0; i < buf->count(); ++i) out += bytes(buf->get(i)->message()) + "\n";
    return out;
}

class UploadTest : public trktest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        getErrBuf(2)->reset();
        m_Tracker = new trktest::PackagesTrackerC();
        m_Tracker->AddRef();
        ::setenv("KESTREL_STUB_OUT", m_Dir.file("stub.out").c_str(), 1);
    }
    void TearDown() override {
        m_Tracker->Release();
        getErrBuf(2)->reset();
        ::unsetenv("KESTREL_STUB_OUT");
        RunFixture::TearDown();
    }
    // A folder holding a copy of the stand-in of that kind.
    FileNameC libraryFolder(const std::string& kind, mode_t mode = 0755) {
        const std::string dir = m_Dir.file("lib-" + kind);
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(c_stubs + "/" + kind + "/libkestrel.so", dir + "/libkestrel.so",
                                   std::filesystem::copy_options::overwrite_existing);
        ::chmod((dir + "/libkestrel.so").c_str(), mode);
        return FileNameC(u8(dir.c_str()));
    }
    trktest::PackagesTrackerC* m_Tracker = nullptr;
};

TEST_F(UploadTest, TheLibraryInTheFolderIsCalledWithTheContext) {
    FileNameC dir = libraryFolder("ok");
    EXPECT_EQ(0, m_Tracker->DynamicUpload(m_Context, &dir));
    EXPECT_TRUE(errorCodes().empty()) << errorText();
    EXPECT_TRUE(std::filesystem::exists(m_Dir.file("stub.out")));
    FileNameC failing = libraryFolder("fail");
    EXPECT_EQ(0x80000001, m_Tracker->DynamicUpload(m_Context, &failing));
    EXPECT_EQ(0, m_Tracker->DynamicUpload(u8("f"), u8("True"), u8("Inventory"), u8("loc"), u8("u"),
                                          u8("p"), u8(""), &dir));
}

TEST_F(UploadTest, AMissingEntryPointIsReportedWithItsName) {
    FileNameC dir = libraryFolder("plain");
    EXPECT_EQ(0xE06B035D, m_Tracker->DynamicUpload(m_Context, &dir));
    EXPECT_EQ(std::vector<long>{0xE06B035D}, errorCodes());
    EXPECT_TRUE(contains(errorText(), "Failed to lookup function UplUploadWithContext: "));
    // The plain form finds its own entry point there.
    getErrBuf(2)->reset();
    EXPECT_EQ(0, m_Tracker->DynamicUpload(u8("f"), u8("True"), u8("Inventory"), u8("loc"), u8("u"),
                                          u8("p"), u8(""), &dir));
    EXPECT_TRUE(errorCodes().empty());
}

// The library in memory is the file that was judged, opened through that
// descriptor and not by its name again.
TEST_F(UploadTest, TheLibraryIsLoadedThroughTheDescriptorItWasJudgedBy) {
    FileNameC dir = libraryFolder("ok");
    DynLoadC* loader = m_Tracker->ConnectToUploader(&dir);
    ASSERT_TRUE(loader->Connected()) << errorText();
    EXPECT_EQ(std::vector<std::string>{"descriptor"},
              testsupport::loadedAs(m_Dir.file("lib-ok/libkestrel.so")));
    delete loader;
}

TEST_F(UploadTest, AMissingLibraryIsOneLoadFailure) {
    FileNameC empty(u8(m_Dir.file("nothing").c_str()));
    EXPECT_EQ(0xE06B035C, m_Tracker->DynamicUpload(m_Context, &empty));
    EXPECT_EQ((std::vector<long>{0xE06B035C}), errorCodes());
    EXPECT_EQ("Failed to load library " + m_Dir.file("nothing/libkestrel") + ": file '" +
                  m_Dir.file("nothing/libkestrel.so") +
                  "' cannot be found: No such file or directory\n",
              errorText());
}

// A library that others could have put or changed is named with why and
// not loaded; the upload fails.
TEST_F(UploadTest, ALibraryOthersCanChangeIsNotLoaded) {
    enum KindE { WRITABLE, FOREIGN_FOLDER, FOREIGN_LINK };
    const struct {
        const char* m_what;
        KindE m_kind;
        const char* m_reason;  // "{d}" for the folder
    } refusals[] = {
        {"a library others may write", WRITABLE, "file '{d}/libkestrel.so' is writable by others"},
        {"a folder of another user", FOREIGN_FOLDER, "folder '{d}' is owned by uid 65534"},
        {"another user's link in a sticky folder", FOREIGN_LINK,
         "link '{d}/libkestrel.so' is owned by uid 65534 (on the way to '{d}/libkestrel.so')"},
    };
    for (const auto& r : refusals) {
        if (r.m_kind != WRITABLE && ::geteuid() != 0)
            continue;  // only root can act as another user
        SCOPED_TRACE(r.m_what);
        getErrBuf(2)->reset();
        std::string folder =
            bytes(libraryFolder("ok", r.m_kind == WRITABLE ? 0646 : 0644).getPath());
        if (r.m_kind == FOREIGN_FOLDER) {
            ASSERT_EQ(0,
                      ::chown(folder.c_str(), testsupport::c_NobodyUid, testsupport::c_NobodyUid));
        } else if (r.m_kind == FOREIGN_LINK) {
            const std::string target = folder + "/libkestrel.so";
            folder = m_Dir.file("shared");
            ASSERT_EQ(0, ::chmod(m_Dir.path().c_str(), 0755));  // 65534 may pass through
            std::filesystem::create_directories(folder);
            ASSERT_EQ(0, ::chmod(folder.c_str(), 01777));
            ASSERT_TRUE(testsupport::symlinkAsNobody(target, folder + "/libkestrel.so"));
        }
        FileNameC dir(u8(folder.c_str()));
        EXPECT_EQ(0xE06B035C, m_Tracker->DynamicUpload(m_Context, &dir));
        EXPECT_FALSE(std::filesystem::exists(m_Dir.file("stub.out")));
        std::string reason = r.m_reason;
        for (size_t at; (at = reason.find("{d}")) != std::string::npos;)
            reason.replace(at, 3, folder);
        EXPECT_EQ("Failed to load library " + folder + "/libkestrel: " + reason + "\n",
                  errorText());
    }
}

TEST_F(UploadTest, UploadInventoryWithoutTheLibraryFailsAsItSays) {
    // No CVCPInstallDir and nothing named libkestrel on the search path.
    EXPECT_EQ(toJexResult(0xE0BD0107), m_Tracker->UploadInventory(const_cast<char*>(""), m_Context));
    EXPECT_TRUE(contains(log(), "Unable to upload inventory file(s)"));
    const std::vector<long> codes = errorCodes();
    // The failure line comes first, then why: what the upload left.
    ASSERT_EQ(2U, codes.size()) << errorText();
    EXPECT_EQ(0xE0BD0107, codes[0]);
    EXPECT_EQ(0xE06B035C, codes[1]);
}

// The child half: run only inside the child that the next test starts, with
// LD_LIBRARY_PATH naming one stand-in's folder (the loader reads it at
// start-up).
TEST_F(UploadTest, ChildUploadsThroughTheSearchPath) {
    const char* kind = std::getenv("TRK_UPLOAD_CHILD");
    if (kind == nullptr) GTEST_SKIP() << "run by SearchPathFallback";
    if (std::string(kind) == "refused") {
        // The library the search path offers does not stand in for the
        // refused one of the folder.
        FileNameC dir = libraryFolder("ok", 0646);
        EXPECT_EQ(0xE06B035C, m_Tracker->DynamicUpload(m_Context, &dir));
        EXPECT_FALSE(std::filesystem::exists(m_Dir.file("stub.out")));
        EXPECT_EQ(std::vector<long>{0xE06B035C}, errorCodes()) << errorText();
        return;
    }
    set("Inventory", "$(ServerLocation)/Inventories/$(MachineId).sxi");
    set("UploadType", "set by policy");
    set("UploadTypeFixed", "True");
    const JexResultT result = m_Tracker->UploadInventory(const_cast<char*>("any"), m_Context);
    const bool ok = std::string(kind) == "ok";
    EXPECT_EQ(ok ? 0 : toJexResult(0xE0BD0107), result);
    // The load along the search path leaves no load failure behind.
    const std::vector<long> codes = errorCodes();
    EXPECT_EQ(ok ? std::vector<long>{} : std::vector<long>{0xE0BD0107}, codes) << errorText();
    EXPECT_EQ(cmntest::readFile(m_Dir.file("stub.out")),
              "UploadType=set by policy\nSourceRemove=True\nUploadRule=Inventory\n"
              "UploadRuleValue=$(ServerLocation)/Inventories/$(MachineId).sxi\n");
    EXPECT_TRUE(contains(log(), ok ? "Finished uploading inventory" : "Unable to upload inventory"));
    if (!ok) return;

    // An upload that answers success while this run's copy is still at its
    // name sent nothing: the run fails and names the copy.
    std::string copy = m_Dir.file("vm.sxi.gz");
    ASSERT_TRUE(cmntest::writeFile(copy, "copy"));
    getErrBuf(2)->reset();
    EXPECT_EQ(toJexResult(0xE0BD0107), m_Tracker->UploadInventory(&copy[0], m_Context));
    EXPECT_EQ((std::vector<long>{0xE0BD0107, 0xE0BD0079}), errorCodes()) << errorText();
    EXPECT_TRUE(contains(errorText(), "The copy '" + copy + "' was not sent")) << errorText();
    EXPECT_TRUE(contains(log(), "ERROR: The copy '" + copy + "' was not sent")) << log();
}

TEST(UploadSearchPathTest, SearchPathFallback) {
    if (std::getenv("TRK_UPLOAD_CHILD") != nullptr) GTEST_SKIP();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const char* kind : {"ok", "fail", "refused"}) {
        SCOPED_TRACE(kind);
        const std::string stub = std::string(kind) == "fail" ? "fail" : "ok";
        const testsupport::ToolResultT r =
            testsupport::runTool({"env", "LD_LIBRARY_PATH=" + c_stubs + "/" + stub,
                                  std::string("TRK_UPLOAD_CHILD=") + kind, self,
                                  "--gtest_filter=UploadTest.ChildUploadsThroughTheSearchPath"},
                                 "", true);
        EXPECT_EQ(0, r.m_status) << r.m_out;
        EXPECT_TRUE(contains(r.m_out, "[  PASSED  ] 1 test")) << r.m_out;
    }
}

}  // namespace
