// Helpers of the FTP tests: the FTP engine registered with the pool around
// each test, and a listing sink that records names ("name/" for folders).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/file/FileListSinkI.h"
#include "common/file/FileNameC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/tests/NetTestSupport.h"
#include "common/testsupport/StringText.h"
#include "common/testsupport/servers/VsftpdC.h"

// Starts vsftpd as `server` in the test body, or skips the test where it
// cannot run (not installed, or not root: it chroots).
#define FTPTEST_START_VSFTPD(server)                                          \
    DAEMON_REQUIRED("vsftpd");                                                \
    if (geteuid() != 0) GTEST_SKIP() << "vsftpd needs root";                  \
    testsupport::VsftpdC server;                                              \
    ASSERT_TRUE(server.Start()) << server.Log() << server.ErrorLog()

namespace ftptest {

class FtpFixture : public nettest::RegistryTest {
protected:
    void SetUp() override {
        nettest::RegistryTest::SetUp();
        StreamRegistryC::Initialise(250, nullptr);
        PersistentConnectionPoolC::SetBuilder(21, &FTPC::Build);
    }
    void TearDown() override {
        if (PersistentConnectionPoolC* pool = HTTPC::PersistentConnectionsWeakRef()) delete pool;
        PersistentConnectionPoolC::SetBuilder(21, nullptr);
        StreamRegistryC::Terminate();
        getErrBuf(2)->reset();
        nettest::RegistryTest::TearDown();
    }
};

// Answers Abort after m_stopAfter names (0: never).
struct NamesSinkT : FileListSinkI {
    ActionT addFile(FileNameC* name) override { return take(name, ""); }
    ActionT addDir(FileNameC* name) override { return take(name, "/"); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT take(FileNameC* name, const char* suffix) {
        m_names.push_back(testsupport::str(name->getPath()) + suffix);
        delete name;
        return m_names.size() == m_stopAfter ? Abort : Continue;
    }
    std::vector<std::string> m_names;
    size_t m_stopAfter = 0;
};

}  // namespace ftptest
