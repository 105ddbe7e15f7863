// Helpers of the cipher tests: the TLS module, hexadecimal, the openssl
// tool and the Python oracle as references, and the release recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/openssl/proxy/OpenSSLI.h"
#include "common/testsupport/RunTool.h"
#include "seclib/sec_Wipe.h"

namespace sectest {

// Makes the loader find the module built beside the tests, unless the
// environment names another directory (SEC_TEST_LIBRARY_DIR).
inline void useTestModule() {
    const char* dir = getenv("SEC_TEST_LIBRARY_DIR");
    getOpenSSL(1)->SetLibraryPath(dir != nullptr ? dir : SEC_TEST_MODULE_DIR);
}

// Every test binary that includes this sees that module before its tests.
class TestModuleEnvironmentC : public ::testing::Environment {
public:
    void SetUp() override { useTestModule(); }
};
inline const ::testing::Environment* const s_testModule =
    ::testing::AddGlobalTestEnvironment(new TestModuleEnvironmentC);

inline std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string unhex(const std::string& text) {
    std::string out;
    std::string digits;
    for (char c : text) {
        if (isxdigit(static_cast<unsigned char>(c))) digits += c;
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    }
    return out;
}

// n pseudo-random bytes from rng.
template <typename RngT>
std::string randomBytes(RngT& rng, size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// The bytes the openssl tool writes for args with input on its stdin.
inline std::string openssl(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "openssl");
    testsupport::ToolResultT r = testsupport::runTool(args, input);
    EXPECT_EQ(0, r.m_status) << args[1];
    return r.m_out;
}

// PBKDF2 through `openssl kdf`: the derived bytes.
inline std::string opensslPbkdf2(const std::string& digest, const std::string& password,
                                 const std::string& salt, int iterations, int length) {
    return unhex(openssl({"kdf", "-keylen", std::to_string(length), "-kdfopt", "digest:" + digest,
                          "-kdfopt", "hexpass:" + hex(password), "-kdfopt", "hexsalt:" + hex(salt),
                          "-kdfopt", "iter:" + std::to_string(iterations), "PBKDF2"}));
}

// The Python oracle (tests/data/oracle.py in seclib, run by the Debian
// python3 that bootstrap installs) with its words;
// arguments and answer in hexadecimal.
inline std::string oracle(const std::string& command, const std::string& bytes) {
    testsupport::ToolResultT r = testsupport::runTool(
        {"/usr/bin/python3", std::string(SEC_TEST_ORACLE), command, hex(bytes)});
    EXPECT_EQ(0, r.m_status) << command;
    return unhex(r.m_out);
}

// Records, while it lives, whether every array freed by sec_ReleaseBytes
// held only zeros.
class ReleaseRecorderC {
public:
    ReleaseRecorderC() {
        s_released = 0;
        s_dirty = 0;
        sec_SetReleaseHook(&record);
    }
    ~ReleaseRecorderC() { sec_SetReleaseHook(nullptr); }
    ReleaseRecorderC(const ReleaseRecorderC&) = delete;
    ReleaseRecorderC& operator=(const ReleaseRecorderC&) = delete;
    int released() const { return s_released; }
    int dirty() const { return s_dirty; }

private:
    static void record(const unsigned char* data, size_t size) {
        ++s_released;
        for (size_t i = 0; i < size; ++i) {
            if (data[i] != 0) {
                ++s_dirty;
                return;
            }
        }
    }
    static inline int s_released = 0;
    static inline int s_dirty = 0;
};

}  // namespace sectest
