// test-unit: alone (file-local names shared with other tests)
// Deliveries to the WebDAV servers administrators run, each started as its
// documentation sets WebDAV up: nginx with dav_methods and
// create_full_put_path but no dav-ext (PROPFIND and OPTIONS refused with
// 405), nginx with dav-ext but without create_full_put_path (a PUT into a
// missing folder fails), nginx with both, lighttpd's mod_webdav and Apache
// mod_dav. Each takes the same name twice into a new two-level folder and
// into an existing one; the files arrive byte for byte, and a delivery costs
// at most two requests for each folder it makes plus three.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "NetKitSupport.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/servers/ApacheC.h"
#include "common/testsupport/servers/LighttpdC.h"
#include "common/testsupport/servers/NginxC.h"
#include "sxklib/SxkNetTransFileC.h"

namespace {

// Every byte value, in an order that differs by seed.
std::string content(int seed, size_t size) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 131 + static_cast<size_t>(seed) * 17) & 0xFF);
    return out;
}

// The method and path of an access log line ("<id> <method> <uri> ...").
std::string request(const std::string& line) {
    std::istringstream in(line);
    std::string id, method, uri;
    in >> id >> method >> uri;
    return method + " " + uri;
}

struct ServerT {
    std::string name;
    std::function<bool()> start;
    std::function<std::string()> url;    // the server's base URL ("http://127.0.0.1:port")
    std::function<std::string()> root;   // the folder it serves
    std::function<std::vector<std::string>(size_t)> log;
    std::function<std::string()> diagnostics;
    const char* program;
    bool needs_dav_ext;
};

class WebDavDeliveryTest : public kittest::FacadeTest {
protected:
    // Sends one file; the requests the server saw for it.
    std::vector<std::string> deliver(const ServerT& server, const std::string& folder, const std::string& bytes) {
        const size_t before = server.log(0).size();
        kittest::writeFile(m_dir + "/inv.sxi.gz", bytes);
        EXPECT_TRUE(m_net->SendFile(folder.c_str(), (m_dir + "/inv.sxi.gz").c_str(), "inv.sxi.gz", true))
            << server.name << " " << folder << ": " << testsupport::lastText() << "\n" << server.diagnostics();
        // A server logs a request after answering it: wait (bounded) for
        // the PUT's line.
        const std::string put = "PUT " + folder + "/inv.sxi.gz";
        std::vector<std::string> seen;
        for (int waited = 0; waited < 5000; waited += 50) {
            seen.clear();
            const std::vector<std::string> lines = server.log(0);
            for (size_t i = before; i < lines.size(); ++i) seen.push_back(request(lines[i]));
            if (!seen.empty() && seen.back() == put) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return seen;
    }
};

TEST_F(WebDavDeliveryTest, TheSameNameTwiceIntoANewAndAnExistingFolder) {
    testsupport::NginxC docs, noFullPath, both;
    testsupport::LighttpdC lighttpd;
    testsupport::ApacheC apache;
    testsupport::NginxOptionsT docsOptions, noFullPathOptions;
    docsOptions.dav_ext = false;
    noFullPathOptions.full_put_path = false;
    auto nginx = [](const std::string& name, testsupport::NginxC& web, const testsupport::NginxOptionsT& o,
                    bool ext) {
        return ServerT{name,
                       [&web, o] { return web.Start(o); },
                       [&web] { return web.Url(""); },
                       [&web] { return web.Root(); },
                       [&web](size_t n) { return web.AccessLog(n); },
                       [&web] { return web.Log() + web.ErrorLog(); },
                       "nginx",
                       ext};
    };
    const std::vector<ServerT> servers = {
        nginx("nginx without dav-ext", docs, docsOptions, false),
        nginx("nginx without create_full_put_path", noFullPath, noFullPathOptions, true),
        nginx("nginx with both", both, testsupport::NginxOptionsT(), true),
        ServerT{"lighttpd", [&] { return lighttpd.Start(); }, [&] { return lighttpd.Url(""); },
                [&] { return lighttpd.Root(); }, [&](size_t n) { return lighttpd.AccessLog(n); },
                [&] { return lighttpd.Log() + lighttpd.ErrorLog(); }, "lighttpd", false},
        ServerT{"apache", [&] { return apache.Start(); }, [&] { return apache.Url(""); },
                [&] { return apache.Root(); }, [&](size_t n) { return apache.AccessLog(n); },
                [&] { return apache.Log() + apache.ErrorLog(); }, "apache2", false},
    };
    for (const ServerT& server : servers) {
        SCOPED_TRACE(server.name);
        if (!testsupport::daemonInstalled(server.program) ||
            (server.needs_dav_ext && !testsupport::daemonInstalled("nginx-dav-ext"))) {
            if (testsupport::inCI()) ADD_FAILURE() << server.program << " not installed";
            continue;
        }
        ASSERT_TRUE(server.start()) << server.diagnostics();
        const std::string existing = server.root() + "/existing";
        std::filesystem::create_directory(existing);
        testsupport::DaemonC::GiveTo(existing, "www-data");
        buf()->reset();
        ASSERT_TRUE(m_net->ConnectOpen(server.url().c_str(), "", "", "http"));
        const struct {
            std::string folder;
            size_t made;  // folders the first delivery makes
        } folders[] = {{"/new/sub", 2}, {"/existing", 0}};
        for (const auto& f : folders) {
            for (int round = 0; round < 2; ++round) {
                // A new connection each time, as each upload makes one.
                m_net->ConnectClose();
                ASSERT_TRUE(m_net->ConnectOpen(server.url().c_str(), "", "", "http"));
                const std::string bytes = content(round, 70000 + static_cast<size_t>(round));
                const std::vector<std::string> seen = deliver(server, f.folder, bytes);
                EXPECT_EQ(bytes, kittest::readFile(server.root() + f.folder + "/inv.sxi.gz"))
                    << f.folder << " round " << round;
                const size_t made = round == 0 ? f.made : 0;
                std::string listed;
                for (const std::string& r : seen) listed += r + "\n";
                EXPECT_LE(seen.size(), 2 * made + 3) << f.folder << " round " << round << ":\n" << listed;
                ASSERT_FALSE(seen.empty());
                EXPECT_EQ("PUT " + f.folder + "/inv.sxi.gz", seen.back()) << listed;
                // The delivery's requests, for the record of what each server is sent.
                std::cout << "[ " << server.name << " ] " << f.folder << " round " << round << ": " << listed;
            }
        }
        EXPECT_TRUE(testsupport::recordedCodes().empty()) << testsupport::lastText();
        m_net->ConnectClose();
        kittest::dropNetworkLeftovers();
    }
}

}  // namespace
