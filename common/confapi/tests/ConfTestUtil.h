// Helpers of the configuration-store tests: a store of its own over INI
// files in a temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/impl/ConfRegistryIniC.h"
#include "common/testsupport/StringText.h"

namespace conftest {

using testsupport::s;
using testsupport::str;

// The product's machine key and the sub key the system's files are
// attached under.
constexpr const char* c_attachKey = "Software\\Corvane Corp";
constexpr const char* c_productKey = "Software\\Corvane Corp\\Corvane";

// The key subKey below the product key.
inline std::string fullKey(const std::string& subKey) {
    return subKey.empty() ? c_productKey : std::string(c_productKey) + "\\" + subKey;
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { m_store.setLockWait(1); }

    std::string path(const std::string& name = "config.ini") const { return m_dir.file(name); }
    // A file of the test's own that nobody else may change, whatever the
    // umask: the store reads no other.
    void write(const std::string& text, const std::string& name = "config.ini") {
        ASSERT_TRUE(cmntest::writeFile(path(name), text));
        ASSERT_EQ(chmod(path(name).c_str(), 0644), 0);
    }
    std::string read(const std::string& name = "config.ini") const {
        return cmntest::readFile(path(name));
    }
    // Writes text as the file and attaches it under HKLM\Software\Corvane Corp.
    void attach(const std::string& text, const std::string& name = "config.ini") {
        write(text, name);
        ASSERT_EQ(m_store.AddIniFile(s(path(name)), s("HKEY_LOCAL_MACHINE"), s(c_attachKey)), 0);
    }
    // The value below the product key, or "<code>" when it cannot be read.
    std::string value(const std::string& subKey, const std::string& name) {
        StringC text;
        const ErrorT rc = m_store.ReadString(HKEY_LOCAL_MACHINE, s(fullKey(subKey)), s(name), &text);
        return rc == 0 ? str(text) : "<" + std::to_string(rc) + ">";
    }
    ErrorT setValue(const std::string& subKey, const std::string& name, const std::string& text) {
        return m_store.CreateString(HKEY_LOCAL_MACHINE, s(fullKey(subKey)), s(name), s(text));
    }

    cmntest::TempDirT m_dir;
    ConfRegistryIniC m_store;
};

}  // namespace conftest
