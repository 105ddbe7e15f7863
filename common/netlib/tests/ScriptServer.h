// A scripted TCP server on 127.0.0.1 for the transfer tests: a thread
// accepts connections and runs a script on each; every wait is bounded so
// the thread ends even when the client gives up.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "common/netlib/InetAddressC.h"

namespace nettest {

class ScriptServer {
public:
    typedef std::function<void(int fd)> ScriptT;
    // Serves up to `connections` connections, one after the other.
    explicit ScriptServer(ScriptT script, int connections = 1);
    ~ScriptServer();
    int port() const { return m_port; }
    int accepted() const { return m_accepted; }

    // Helpers for scripts: bytes until the text holds `until` (or 2 s pass
    // or the peer closes), and a write of everything.
    static std::string readUntil(int fd, const std::string& until, size_t max = 65536);
    static std::string readCount(int fd, size_t n);
    // One request: its head through the blank line (returned) and the body
    // its Content-Length announces (into body when given), counting the
    // body bytes that came with the head; "" when no head came.
    static std::string readRequest(int fd, std::string* body = nullptr);
    static void writeAll(int fd, const std::string& data);
    // Waits until the peer closes or ms pass.
    static void waitClose(int fd, int ms);

private:
    int m_listen;
    int m_port;
    std::atomic<int> m_accepted;
    std::atomic<bool> m_stop;
    std::thread m_thread;
};

// A network interface with a chosen time-out and preference values.
struct PrefIf : TimeoutIf {
    explicit PrefIf(StreamTimeT t) : TimeoutIf(t) {}
    const char* PrefStr(const char* name) override {
        auto it = prefs.find(name);
        return it != prefs.end() ? it->second.c_str() : nullptr;
    }
    std::map<std::string, std::string> prefs;
};

// A registry initialised with a PrefIf, and the loopback address.
class LoopbackTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        StreamRegistryC::Initialise(0, &netif);
    }
    void TearDown() override {
        StreamRegistryC::Terminate();
        RegistryTest::TearDown();
    }
    PrefIf netif{2};
    InetAddressC local{"127.0.0.1", true};
};

}  // namespace nettest
