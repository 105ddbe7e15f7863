// Loading shared libraries and looking up their symbols.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "common/file/DynLoadC.h"
#include "common/file/tests/FileTestUtil.h"

using filetest::s;
using filetest::str;

namespace {

const std::string c_probe = std::string(FILE_TEST_PROBE_DIR) + "/libfile_dynload_probe";
const std::string c_unbound = std::string(FILE_TEST_PROBE_DIR) + "/libfile_dynload_unbound";

typedef int (*AnswerT)();

TEST(DynLoad, Constants) {
    EXPECT_EQ(str(DynLoadC::DefaultSuffix), ".so");
    EXPECT_EQ(str(DynLoadC::ClassName), "DynLoadC");
}

TEST(DynLoad, SuffixIsAddedOnRequest) {
    DynLoadC::LastError();
    DynLoadC lib(s(c_probe), 1);
    ASSERT_TRUE(lib.Connected()) << DynLoadC::LastError();
    AnswerT answer = reinterpret_cast<AnswerT>(lib.AddressOfProcedure("fileProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_STREQ(DynLoadC::LastError(), "");

    DynLoadC full(s(c_probe + ".so"), 0);
    EXPECT_TRUE(full.Connected());
    DynLoadC twice(s(c_probe + ".so"), 1);
    EXPECT_FALSE(twice.Connected());
    EXPECT_NE(std::string(DynLoadC::LastError()).find("libfile_dynload_probe.so.so"),
              std::string::npos);
}

// RTLD_GLOBAL: the library's symbols serve look-ups beyond its handle.
TEST(DynLoad, SymbolsAreOfferedToLaterLibraries) {
    DynLoadC lib(s(c_probe), 1);
    ASSERT_TRUE(lib.Connected());
    EXPECT_NE(dlsym(RTLD_DEFAULT, "fileProbeAnswer"), nullptr);
}

// RTLD_NOW: a library with a symbol nothing defines does not load at all.
TEST(DynLoad, EverySymbolIsBoundAtOnce) {
    DynLoadC lib(s(c_unbound), 1);
    EXPECT_FALSE(lib.Connected());
    EXPECT_NE(std::string(DynLoadC::LastError()).find("fileProbeNowhere"), std::string::npos);
}

TEST(DynLoad, MissingLibrary) {
    DynLoadC lib(s("/nonexistent/libfoo"), 1);
    EXPECT_FALSE(lib.Connected());
    EXPECT_EQ(lib.handle, nullptr);
    std::string text = DynLoadC::LastError();
    EXPECT_NE(text.find("/nonexistent/libfoo.so"), std::string::npos) << text;
    EXPECT_STREQ(DynLoadC::LastError(), "");  // dlerror is cleared by reading it
    EXPECT_EQ(lib.AddressOfProcedure("anything"), nullptr);
    lib.Disconnect();
}

TEST(DynLoad, LookUpsThatGiveNull) {
    DynLoadC lib(s(c_probe), 1);
    ASSERT_TRUE(lib.Connected());
    EXPECT_EQ(lib.AddressOfProcedure(""), nullptr);
    EXPECT_EQ(lib.AddressOfProcedure(nullptr), nullptr);
    DynLoadC::LastError();
    EXPECT_EQ(lib.AddressOfProcedure("fileProbeMissing"), nullptr);
    EXPECT_NE(std::string(DynLoadC::LastError()).find("fileProbeMissing"), std::string::npos);
    lib.Disconnect();
    EXPECT_FALSE(lib.Connected());
    EXPECT_EQ(lib.AddressOfProcedure("fileProbeAnswer"), nullptr);
    lib.Disconnect();
}

}  // namespace
