// The first load of the TLS module, each case in a fresh process: where the
// module is found, what is traced and recorded, the module judged like a
// plug-in and loaded through its descriptor, never replaced by one the
// search path finds, and the fall-back to the failing table for missing,
// refused, broken and too old modules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/openssl/proxy/tests/ProbeRunner.h"
#include "common/testsupport/AsNobody.h"

namespace {

namespace fs = std::filesystem;

using ssltest::ProbeResultT;
using ssltest::runProbe;

const std::string c_module = std::string(PROXY_TEST_MODULE_DIR) + "/libtqmssl.so";
const std::string c_variants = PROXY_TEST_VARIANTS_DIR;
const std::string c_sha256abc =
    "digest=ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Where the library directory set on the loader points.
enum class LibDirE {
    None,         // not set
    Copy,         // a "lib" directory holding a copy of the real module
    Empty,        // an existing directory without a module
    Relative,     // "lib", relative, with the module copied to <cwd>/lib
    Variant,      // a directory holding a copy of a broken test variant
    Writable,     // a copy of the real module that others may write
    Foreign,      // a copy of the real module in a folder of another user's
    ForeignLink,  // a sticky folder where another user linked the name to a copy
};

struct CaseT {
    const char* m_name;
    LibDirE m_libDir;
    const char* m_variant;  // for LibDirE::Variant
    bool m_searchPath;      // the real module's directory on LD_LIBRARY_PATH
    std::vector<std::string> m_args;
    // Lines that must be printed; "{dir}" is the library directory, a final
    // '*' matches any rest of the line.
    std::vector<std::string> m_expected;
    std::vector<std::string> m_absent;  // prefixes of lines that must not be
};

const CaseT c_cases[] = {
    {"LibraryDirectory",
     LibDirE::Copy,
     nullptr,
     false,
     {},
     {"loader=1", "trace=Loaded shared library {dir}/libtqmssl.so, version 0x3*", "cwd=same",
      "errors=0", "same=1", "errors2=0", "mapped=1", c_sha256abc, "later=1",
      "loadedas=/proc/self/fd/*"},
     {"trace=Failed", "version=0x0", "loadedas={dir}"}},
    {"SearchPath",
     LibDirE::None,
     nullptr,
     true,
     {},
     {"trace=Loaded shared library libtqmssl.so, version 0x3*", "errors=0", "mapped=1",
      c_sha256abc},
     {"trace=Failed"}},
    // The library directory decides: a module on the search path does not
    // stand in for one missing there.
    {"LibraryDirectoryWithoutModuleIsNoSearch",
     LibDirE::Empty,
     nullptr,
     true,
     {},
     {"trace=Failed to load shared library '{dir}/libtqmssl.so': file '{dir}/libtqmssl.so' cannot "
      "be found: "
      "No such file or directory",
      "errors=1", "error=0xe1b20001 The OpenSSL module libtqmssl could not be loaded", "mapped=0",
      "digest=none"},
     {"trace=Loaded", "trace=Failed to load shared library 'libtqmssl.so'"}},
    {"NoModuleAnywhere",
     LibDirE::Empty,
     nullptr,
     false,
     {},
     {"trace=Failed to load shared library '{dir}/libtqmssl.so': *", "errors=1",
      "error=0xe1b20001 The OpenSSL module libtqmssl could not be loaded", "version=0", "same=1",
      "errors2=1", "mapped=0", "digest=none", "cwd=same"},
     {"trace=Loaded"}},
    // A module that others could have put there is refused with why, and
    // nothing else is loaded in its place.
    {"AModuleOthersMayWriteIsRefused",
     LibDirE::Writable,
     nullptr,
     true,
     {},
     {"trace=Failed to load shared library '{dir}/libtqmssl.so': file '{dir}/libtqmssl.so' is "
      "writable by others",
      "errors=1",
      "error=0xe1b20003 The OpenSSL module {dir}/libtqmssl.so was not loaded: file "
      "'{dir}/libtqmssl.so' is "
      "writable by others",
      "version=0", "errors2=1", "mapped=0", "digest=none"},
     {"trace=Loaded", "error=0xe1b20001"}},
    {"AFolderOfAnotherUserIsRefused",
     LibDirE::Foreign,
     nullptr,
     true,
     {},
     {"errors=1",
      "error=0xe1b20003 The OpenSSL module {dir}/libtqmssl.so was not loaded: folder '{dir}' is "
      "owned by uid "
      "65534",
      "mapped=0", "digest=none"},
     {"trace=Loaded"}},
    {"ALinkOfAnotherUserIsRefused",
     LibDirE::ForeignLink,
     nullptr,
     true,
     {},
     {"errors=1",
      "error=0xe1b20003 The OpenSSL module {dir}/libtqmssl.so was not loaded: link "
      "'{dir}/libtqmssl.so' is "
      "owned by uid 65534 (on the way to '{dir}/libtqmssl.so')",
      "mapped=0", "digest=none"},
     {"trace=Loaded"}},
    {"RelativeDirectoryIsNotUsed",
     LibDirE::Relative,
     nullptr,
     true,
     {},
     {"trace=Ignoring library directory 'lib': not an absolute path",
      "error=0xe1b20001 The OpenSSL module libtqmssl could not be loaded", "version=0", "mapped=0"},
     {"trace=Loaded", "trace=Failed to load shared library 'lib/",
      "trace=Failed to load shared library 'libtqmssl.so'"}},
    {"NoEntryPoint",
     LibDirE::Variant,
     "noentry",
     true,
     {},
     {"trace=Failed to find getOpenSSLProxy() in {dir}/libtqmssl.so", "errors=1",
      "error=0xe1b20002 The libtqmssl function getOpenSSLProxy was not found", "version=0",
      "errors2=1", "digest=none"},
     {"trace=Loaded"}},
    {"NullTable",
     LibDirE::Variant,
     "nulltable",
     false,
     {},
     {"trace=getOpenSSLProxy() in {dir}/libtqmssl.so gave no proxy, unloading library", "errors=0",
      "version=0", "mapped=0", "digest=none"},
     {"trace=Loaded"}},
    {"TooOldIsUnloadedWithoutError",
     LibDirE::Variant,
     "old",
     false,
     {},
     {"trace=Loaded shared library {dir}/libtqmssl.so, version 0x1000210f 'OpenSSL 1.0.2p'",
      "trace=Found version 0x1000210f < required version 0x1000211f, unloading library", "errors=0",
      "errors2=0", "version=0", "same=1", "mapped=0"},
     {}},
    {"MinimumVersionIsAccepted",
     LibDirE::Variant,
     "gate",
     false,
     {},
     {"trace=Loaded shared library {dir}/libtqmssl.so, version 0x1000211f 'none'", "errors=0",
      "version=0x1000211f", "mapped=1"},
     {"trace=Found version"}},
    // A module built before the later calls existed: its 117 calls work,
    // the later ones fail instead of running past its table.
    {"TableOfFirstCallsOnly",
     LibDirE::Variant,
     "table117",
     false,
     {},
     {"trace=Loaded shared library {dir}/libtqmssl.so, version 0x3*",
      "trace=The module's call table has 117 calls of 126: the later calls fail", "errors=0",
      "same=1", "mapped=1", c_sha256abc, "later=0"},
     {"trace=Failed"}},
    {"NewerInterfaceVersionIsServedWithWarning",
     LibDirE::Copy,
     nullptr,
     false,
     {"--version", "2"},
     {"trace=Warning: OpenSSL proxy version 2 requested, version 1 supported", "loader=1",
      c_sha256abc},
     {}},
    {"ThreadsShareOneLoad",
     LibDirE::Copy,
     nullptr,
     false,
     {"--threads", "8"},
     {"threads-same=1", "errors=0", c_sha256abc},
     {}},
};

bool matches(const std::string& line, const std::string& pattern) {
    if (!pattern.empty() && pattern.back() == '*') {
        return line.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return line == pattern;
}

std::string withDir(std::string text, const std::string& dir) {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

// A copy of p_From as dir/libtqmssl.so, the folder made.
void copyModule(const std::string& dir, const std::string& p_From = c_module) {
    fs::create_directories(dir);
    fs::copy_file(p_From, dir + "/libtqmssl.so", fs::copy_options::overwrite_existing);
}

// Prepares the directories of one case and gives its library directory.
std::string libDirFor(const CaseT& c, const cmntest::TempDirT& tmp) {
    switch (c.m_libDir) {
        case LibDirE::None:
            return "";
        case LibDirE::Copy:
            copyModule(tmp.file("install/lib"));
            return tmp.file("install/lib");
        case LibDirE::Empty:
            fs::create_directories(tmp.file("empty"));
            return tmp.file("empty");
        case LibDirE::Relative:
            copyModule(tmp.file("lib"));
            return "lib";
        case LibDirE::Variant:
            copyModule(tmp.file(c.m_variant), c_variants + "/" + c.m_variant + "/libtqmssl.so");
            return tmp.file(c.m_variant);
        case LibDirE::Writable:
            copyModule(tmp.file("writable"));
            chmod(tmp.file("writable/libtqmssl.so").c_str(), 0646);
            return tmp.file("writable");
        case LibDirE::Foreign:
            copyModule(tmp.file("theirs"));
            (void)!chown(tmp.file("theirs").c_str(), testsupport::c_NobodyUid,
                         testsupport::c_NobodyUid);
            return tmp.file("theirs");
        case LibDirE::ForeignLink:
            copyModule(tmp.file("install/lib"));
            fs::create_directories(tmp.file("shared"));
            chmod(tmp.path().c_str(), 0755);  // 65534 may pass through
            chmod(tmp.file("shared").c_str(), 01777);
            (void)testsupport::symlinkAsNobody(tmp.file("install/lib/libtqmssl.so"),
                                               tmp.file("shared/libtqmssl.so"));
            return tmp.file("shared");
    }
    return "";
}

class OpenSSLLoaderTest : public ::testing::TestWithParam<CaseT> {};

TEST_P(OpenSSLLoaderTest, FirstLoad) {
    const CaseT& c = GetParam();
    const bool foreign = c.m_libDir == LibDirE::Foreign || c.m_libDir == LibDirE::ForeignLink;
    if (foreign && geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
    cmntest::TempDirT tmp;
    const std::string dir = libDirFor(c, tmp);
    std::vector<std::string> args = c.m_args;
    if (!dir.empty()) {
        args.insert(args.end(), {"--libpath", dir});
    }
    const ProbeResultT result =
        runProbe(args, tmp.path(), c.m_searchPath ? PROXY_TEST_MODULE_DIR : "");
    ASSERT_EQ(result.m_status, 0);
    std::string all;
    for (const std::string& l : result.m_lines) all += l + "\n";
    for (const std::string& e : c.m_expected) {
        const std::string want = withDir(e, dir);
        bool found = false;
        for (const std::string& l : result.m_lines) found = found || matches(l, want);
        EXPECT_TRUE(found) << "missing: " << want << "\noutput:\n" << all;
    }
    for (const std::string& a : c.m_absent) {
        EXPECT_TRUE(result.starting(withDir(a, dir)).empty()) << "unexpected: " << a << "\n" << all;
    }
    // The module is looked for once, whatever happens.
    EXPECT_LE(result.starting("trace=Loaded").size(), 1u) << all;
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenSSLLoaderTest, ::testing::ValuesIn(c_cases),
                         [](const ::testing::TestParamInfo<CaseT>& info) {
                             return std::string(info.param.m_name);
                         });

// The trace names the module path and the version number and text the
// module reports, in this order.
TEST(OpenSSLLoaderOrderTest, TooOldTracesLoadThenUnload) {
    cmntest::TempDirT tmp;
    copyModule(tmp.file("old"), c_variants + "/old/libtqmssl.so");
    const ProbeResultT result = runProbe({"--libpath", tmp.file("old")}, tmp.path(), "");
    const std::vector<std::string> traces = result.starting("trace=");
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].find("trace=Loaded"), 0u);
    EXPECT_EQ(traces[1].find("trace=Found version"), 0u);
}

}  // namespace
