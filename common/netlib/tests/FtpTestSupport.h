// Helpers of the FTP tests: the FTP engine registered with the pool around
// each test, and a listing sink that records names ("name/" for folders).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/file/FileListSinkI.h"
#include "common/file/FileNameC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPDataC.h"
#include "common/netlib/FTPUploadEnd.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/SocketC.h"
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

// Moves the bytes of one transfer: writes m_out while writable (upload),
// or reads into m_in until the server closes (download, listing).
class TransferWatcherC : public StreamWatcherC {
public:
    void Observe(EventStreamC* p_Source, StrNotifyT p_Event, long p_Value) override {
        StreamC* data = static_cast<StreamC*>(p_Source);
        if (p_Event == SN_Report && p_Value == SR_ContentLength) m_announced = data->ContentLength();
        if (p_Event == SN_Write) {
            while (m_written < m_out.size() && data->Writable()) {
                const sxoff_t n = data->write(m_out.data() + m_written,
                                              static_cast<sxoff_t>(m_out.size() - m_written));
                if (n <= 0) break;
                m_written += static_cast<size_t>(n);
            }
        }
        if (p_Event == SN_Read) {
            char buf[4096];
            const sxoff_t n = data->read(buf, sizeof buf);
            if (n > 0) m_in.append(buf, static_cast<size_t>(n));
            if (n == 0) m_done = true;
        }
        if (p_Event == SN_Close) m_done = true;
        if (p_Event == SN_Error) {
            m_error = p_Value;
            m_done = true;
        }
    }
    StrNotifyT Watching(EventStreamC*) override {
        return SN_Read | SN_Write | SN_Error | SN_Close | SN_Report;
    }
    std::string m_out;
    size_t m_written = 0;
    std::string m_in;
    bool m_done = false;
    long m_error = 0;
    sxoff_t m_announced = -1;
};

// Runs one transfer on the data stream, then waits for the final reply.
inline void runTransfer(FTPC* p_Ftp, FTPDataC* p_Data, TransferWatcherC& p_Watcher) {
    ASSERT_NE(p_Data, nullptr);
    p_Data->SetWatcher(&p_Watcher);
    const time_t end = time(nullptr) + 30;
    // An upload is done once the server took the command and every byte.
    auto done = [&]() {
        return p_Watcher.m_done || (p_Data->IsPut() && p_Data->server_ready &&
                                    p_Watcher.m_written == p_Watcher.m_out.size());
    };
    while (!done() && p_Ftp->State() != FtpBad && time(nullptr) < end) StreamRegistryC::Poll();
    // An upload whose every byte went out ends in order (else it resets).
    SocketC* socket = dynamic_cast<SocketC*>(p_Data->stream);
    if (p_Data->IsPut() && p_Watcher.m_written == p_Watcher.m_out.size() && socket != nullptr) {
        ftp_AbortiveClose(socket->fd, false);
    }
    p_Ftp->SetData(nullptr);
    p_Data->control = nullptr;
    p_Data->Destroy();
    while (p_Ftp->State() == FtpWaiting && time(nullptr) < end) StreamRegistryC::Poll();
}

}  // namespace ftptest
