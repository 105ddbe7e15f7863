// The trace lines of the network library, written with tracing switched on
// in a child process (trace switches are cached process-wide).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "NetTestSupport.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/InetSocketC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/tracing/api/TracerI.h"
#include "common/testsupport/WaitLimit.h"

namespace {

const char c_request[] = "GET / HTTP/1.0\r\nAuthorization: Basic c2VjcmV0\r\n\r\n";

// Runs a small exchange with every network trace class on.
int traceChild(const std::string& dir) {
    const std::string profile = dir + "/net.trace";
    std::ofstream(profile) << "+Communication/Network/Library\nmax_detail = 20\nflush_freq = 0\n"
                           << "filename = " << dir << "/net.trc\n";
    if (getTracer(2)->registerTask("nettest", profile.c_str(), nullptr) != 0) return 2;
    StreamRegistryC::Initialise(0, nullptr);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 3;
    nettest::RecordingWatcher w(SN_Read | SN_Write);
    InetSocketC* s = new InetSocketC(&w, pair[0]);
    s->SetParam(SR_UseTimeout, nullptr);
    StreamRegistryC::Poll();
    if (s->write(c_request, sizeof c_request - 1) != static_cast<sxoff_t>(sizeof c_request - 1)) {
        return 4;
    }
    char buf[256];
    if (::read(pair[1], buf, sizeof buf) <= 0 || ::write(pair[1], "HTTP/1.0 200\r\n", 14) != 14) {
        return 5;
    }
    if (s->read(buf, sizeof buf) != 14) return 6;
    nettest::ScriptedStream unregistered(nullptr);
    StreamRegistryC::Remove(&unregistered);
    delete s;
    close(pair[1]);
    StreamRegistryC::Terminate();
    return 0;
}

TEST(NetTraceTest, LinesAreFormattedAndPayloadsMasked) {
    cmntest::TempDirT dir;
    ASSERT_FALSE(dir.path().empty());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(traceChild(dir.path()));
    int status = 0;
    ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));

    const std::string text = cmntest::readFile(dir.file("net.trc"));
    for (const char* expected : {"StreamRegistryC::Initialise(0)",
                                 "StreamRegistryC::Add(0x",
                                 "SocketC::SocketC(0x",
                                 "EventStreamC::SetParam(15, \"<null>\")",
                                 "StreamRegistryC::Poll(), num_stream = 1",
                                 "select(1, NULL)",
                                 "Poll: fd ",
                                 "is writable",
                                 "SocketC 0x",
                                 "->write(0x",
                                 "write() returns 49",
                                 "Sent 49 bytes:\n0000: 47 45 54 20",
                                 "| Authorization: *\n",
                                 "0020: 2a 2a 2a 2a",
                                 "Received 14 bytes:\n0000: 48 54 54 50",
                                 "Removing stream 0x",
                                 "not found!",
                                 "SocketC::~SocketC() @ 0x",
                                 "close(",
                                 "StreamRegistryC::Terminate()"}) {
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
    }
    EXPECT_EQ(std::string::npos, text.find("c2VjcmV0"));
    EXPECT_EQ(std::string::npos, text.find("63 32 56 6a"));  // nor its bytes in hex
}

}  // namespace
