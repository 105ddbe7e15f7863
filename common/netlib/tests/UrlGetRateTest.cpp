// The download stream's bandwidth limit: the first window allows one
// second's worth, a spent window holds reads back, a stop ends the
// download, and writes are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "HttpTestSupport.h"
#include "ScriptServer.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"

using nettest::ScriptServer;

namespace {

struct RateIf : nettest::TimeoutIf {
    RateIf() : TimeoutIf(30) {}
    U64BitT MaxRate() override { return rate; }
    U64BitT rate = RateUnlimited;
};

struct RateRun : StreamWatcherC {
    void Observe(EventStreamC* s, StrNotifyT e, long p) override {
        URLGetC* g = static_cast<URLGetC*>(s);
        if (e == SN_Read) {
            char b[4096];
            const int n = g->read(b, static_cast<int>(sizeof b));
            if (n > 0) {
                total += static_cast<size_t>(n);
            }
        }
        if (e == SN_Error && error == 0) error = static_cast<ErrorT>(p);
        if (e == SN_Close || e == SN_Error) done = true;
    }
    StrNotifyT Watching(EventStreamC*) override { return SN_Read | SN_Connect | SN_Report | SN_Close | SN_Error; }
    size_t total = 0;
    ErrorT error = 0;
    bool done = false;
};

class UrlGetRateTest : public nettest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        StreamRegistryC::Initialise(0, &netif);
    }
    void TearDown() override {
        if (g != nullptr) {
            g->SetWatcher(nullptr);
            g->Destroy();
        }
        nettest::dropTransferState();
        StreamRegistryC::Terminate();
        RegistryTest::TearDown();
    }
    void Get(int port) {
        URLC u(("http://127.0.0.1:" + std::to_string(port) + "/f").c_str(), nullptr);
        g = new URLGetC(&u, &run, &param, nullptr);
        ASSERT_EQ(0u, g->ErrorCode());
    }
    template <class F>
    void PollUntil(F done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) StreamRegistryC::Poll();
    }
    RateIf netif;
    NetParamC param;
    RateRun run;
    URLGetC* g = nullptr;
};

ScriptServer::ScriptT body(size_t n) {
    return [n](int fd) {
        ScriptServer::readUntil(fd, "\r\n\r\n");
        ScriptServer::writeAll(fd, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n" +
                                       std::string(n, 'x'));
    };
}

TEST_F(UrlGetRateTest, TheFirstWindowAllowsOneSecondsWorth) {
    netif.rate = 1000;
    ScriptServer server(body(5000));
    Get(server.port());
    StreamRegistryC::Poll();
    const StreamTimeT start = StreamRegistryC::LastPoll();
    EXPECT_EQ(1000u, g->MayRead());
    PollUntil([this] { return run.total >= 1000 || run.done; });
    ASSERT_EQ(0u, run.error);
    // Exact only when the clock did not tick into the next second meanwhile.
    if (StreamRegistryC::LastPoll() == start) {
        // A read takes at least 100 bytes, so the last one may overshoot.
        EXPECT_LE(1000u, run.total);
        EXPECT_GT(1100u, run.total);
        EXPECT_EQ(0u, g->MayRead());
        EXPECT_EQ(SN_ReadLater, g->Watching(nullptr) & (SN_Read | SN_ReadLater));
    }
    EXPECT_LT(run.total, 5000u) << "the limit held the body back";
}

TEST_F(UrlGetRateTest, WithoutALimitReadsAreWhole) {
    ScriptServer server(body(3000));
    Get(server.port());
    PollUntil([this] { return run.done; });
    EXPECT_EQ(0u, run.error);
    EXPECT_EQ(3000u, run.total);
    EXPECT_EQ(RateUnlimited, g->MayRead());
}

TEST_F(UrlGetRateTest, AStopEndsTheDownloadAndWritesAreRefused) {
    ScriptServer server(body(3000));
    Get(server.port());
    netif.rate = RateStop;
    PollUntil([this] { return run.done; });
    EXPECT_EQ(0xE050001Bu, run.error);
    EXPECT_EQ(0u, g->MayRead());
    run.error = 0;
    EXPECT_EQ(-1, g->write("x", 1));
    EXPECT_EQ(0xE0500007u, run.error);
}

}  // namespace
