// test-unit: alone (file-local names shared with other tests)
// The real sxtrack handing its inventory to a stand-in libkestrel placed in
// the lib folder of the CVCPInstallDir of the product's machine key: the
// library reads the four preferences through the context it is given.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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

// A server on 127.0.0.1 that answers every request with p_Answer and
// closes; every wait is bounded, and it stops when it goes.
class FixedAnswerServerT {
  public:
    explicit FixedAnswerServerT(const std::string& p_Answer) : m_answer(p_Answer) {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            listen(m_listen, 8) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
            return;
        }
        m_port = ntohs(at.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FixedAnswerServerT() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_listen >= 0) close(m_listen);
    }
    int Port() const { return m_port; }

  private:
    void serve() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            pollfd p = {m_listen, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                pollfd in = {fd, POLLIN, 0};
                if (poll(&in, 1, 2000) <= 0) break;
                const ssize_t got = read(fd, buffer, sizeof buffer);
                if (got <= 0) break;
                head.append(buffer, static_cast<size_t>(got));
            }
            (void)!send(fd, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            close(fd);
        }
    }

    std::string m_answer;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// An answer past the cap of 100 header lines fails the location in the
// words of that cap, in the location's error entry and in the summary the
// terminal shows, not as an answer that "does not follow the protocol".
TEST(SxtrackUploadTest, AnAnswerPastTheHeaderCapIsNamedWhereTheFailureIsTold) {
    std::string answer = "HTTP/1.1 201 Created\r\n";
    for (int i = 0; i < 101; ++i) answer += "X-Line: " + std::to_string(i) + "\r\n";
    FixedAnswerServerT server(answer + "\r\n");
    ASSERT_NE(0, server.Port());
    SxtrackT run(sxttest::baseIni("[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n"
                                  "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\nPort=" +
                                      std::to_string(server.Port()) + "\nDirectory=/upload\nPriority=10\n",
                                  "Upload=True\n"));
    sxttest::installUploadLibraries(run);
    run.arg("-oUserInteractionLevel=status");
    EXPECT_EQ(7, run.run()) << run.log();
    const std::string log = run.log();
    const std::string words = "The answer of 127.0.0.1:" + std::to_string(server.Port()) +
                              " has more than 100 header lines, those of its informational (1xx) answers included";
    EXPECT_TRUE(contains(log, "/upload/Inventories' failed: " + words)) << log;
    EXPECT_TRUE(contains(log, "The last upload location tried failed: " + words)) << log;
    EXPECT_TRUE(contains(cmntest::readFile(run.file("out.txt")), "The last upload location tried failed: " + words))
        << cmntest::readFile(run.file("out.txt"));
    EXPECT_FALSE(contains(log, "does not follow the protocol")) << log;
}

}  // namespace
